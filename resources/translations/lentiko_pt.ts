<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="pt">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Colorir</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contraste</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Passo</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Suavização</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brilho/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Matiz/Saturação</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilíbrio de cores</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Preto e branco</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>Ângulo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;Ângulo&lt;/b&gt;&lt;br/&gt;Define a inclinação da linha ao longo da qual o efeito se estende pela imagem. Com 0 e 180 o desfoque é horizontal; com 90, vertical.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Distância&lt;/b&gt;&lt;br/&gt;Define o alcance do efeito em píxeis (em torno de cada ponto da imagem).</translation>
    </message>
</context>
<context>
    <name>BlurRadial</name>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Set Center</source>
        <translation>Definir o centro</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Ligar intensidades</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Intensidade claros</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Intensidade escuros</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Centro do desfoque&lt;/b&gt;&lt;br/&gt;Para o posicionar, ative o ícone de mira e clique na imagem ou mova o marcador branco. As coordenadas atuais aparecem nos campos X e Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Tipo de desfoque&lt;/b&gt;&lt;br/&gt;Escolha o tipo: &lt;b&gt;Zoom&lt;/b&gt; (a partir do centro) ou &lt;b&gt;Rotação&lt;/b&gt; (em torno do ponto central).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Intensidade claros&lt;/b&gt;&lt;br/&gt;Intensidade do desfoque nas zonas claras da imagem.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Intensidade escuros&lt;/b&gt;&lt;br/&gt;Intensidade do desfoque nas zonas escuras da imagem.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Padrões</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Selecionar cor</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Um clique com o botão direito apaga a cor.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sobreposição de cor</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor atual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha uma cor na caixa de diálogo com um clique esquerdo no quadrado, na paleta de cores ou com a ferramenta Conta-gotas na imagem.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traçado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Deslocamento</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Geral</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canais</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Mesclar pelo brilho</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta camada</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Camada subjacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passagem</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolver</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicação</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexposição de cor</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Tela</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Superexposição de cor</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Superexposição linear</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sobrepor</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz direta</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferença</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusão</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrair</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividir</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Carregar imagem de arquivo</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Abrir um arquivo de imagem para editar</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salvar o resultado em arquivo</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Salvar o resultado como arquivo de imagem</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir o resultado</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Imprimir o resultado</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Abrir a ajuda do programa</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Sobre o programa</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Mostrar a versão e o fabricante do programa</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar o resultado à imagem</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Aplicar o efeito à imagem e fechar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Alterar as configurações do programa</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Calcular o efeito na imagem inteira</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Desfazer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Desfazer a última alteração</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Refazer a alteração que acabou de ser desfeita</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Aplicar o efeito a vários arquivos de uma vez</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartilhar</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Compartilhar o resultado on-line</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Camada %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>cópia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Seleção %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Área de trabalho não definida</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>A área de trabalho está a ser alterada</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Não aplicável à máscara</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Não aplicável aos canais atuais</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memória insuficiente.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>Não foi possível calcular o efeito.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Eliminar a predefinição personalizada</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Guardar a predefinição personalizada</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar a gravação da predefinição personalizada</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espaço de cor incompatível</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>O nome «%1» está reservado</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>Não foi possível guardar as predefinições: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>A máscara da camada está bloqueada</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Os dados de cor da camada estão bloqueados</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>O canal alfa da camada está bloqueado</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nenhuma camada selecionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mais de uma camada selecionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>A camada não contém píxeis</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>A camada não está acessível</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos os dados da camada estão bloqueados</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Mão&lt;/b&gt;&lt;br&gt;Arraste para mover a vista; um duplo clique ajusta a imagem à janela.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Zoom&lt;/b&gt;&lt;br&gt;Clique para aproximar e Alt+clique para afastar; arraste um quadro para ampliá-lo.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Recortar&lt;/b&gt;&lt;br&gt;Recorta a imagem para uma moldura que você desenha e ajusta.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra projetada</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Chanfro</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Relevo rebaixado</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relevo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidade da sombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidade das altas luzes</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidade</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Deslocamento</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Parar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>%1 camada com recorte é gravada sem recorte</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>%1 camadas com recorte são gravadas sem recorte</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>a densidade e a suavização da máscara de %1 camada não são mantidas</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>a densidade e a suavização da máscara de %1 camadas não são mantidas</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Pesquisa de cores</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>a máscara vetorial de %1 camada não é mantida</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>as máscaras vetoriais de %1 camadas não são mantidas</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>os efeitos de camada de %1 camada não são mantidos</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>os efeitos de camada de %1 camadas não são mantidos</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>o vazamento de %1 camada não é mantido</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>o vazamento de %1 camadas não é mantido</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>%1 camada de preenchimento sem pixels guardados é lida como uma camada vazia</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>%1 camadas de preenchimento sem pixels guardados são lidas como camadas vazias</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>as amostras de um arquivo de 32 bits fora de 0..1 são limitadas</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>as tintas do duotônico não são mantidas: o arquivo é lido em tons de cinza</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>%1 camada de ajuste diferente de Inverter não é gravada</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>%1 camadas de ajuste diferentes de Inverter não são gravadas</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Não é possível abrir o arquivo</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erro</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>O arquivo só permite acesso sequencial!</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memória insuficiente.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>Este tamanho de imagem não pode ser salvo em um arquivo JPEG.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressão não suportada: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>Compressão não suportada!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Não é possível criar PsdFileStruct!</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>Ainda não é possível salvar arquivos PSD.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erro de CRC!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Não é possível criar JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Não é possível criar TiffFileStruct!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Arquivo danificado!</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>Os dados da imagem estão truncados!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>A altura da imagem é zero!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>A imagem é grande demais!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>A largura da imagem é zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profundidade de bits inválida!</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>O perfil de cor é grande demais para um arquivo JPEG.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profundidade de bits não suportada!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espaço de cor não suportado!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Preditor não suportado!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Formato de amostra não suportado!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remover</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Crescente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Decrescente</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Na pasta:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Pasta</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nome do arquivo</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Selecionar arquivos para abrir</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Selecionar arquivo para abrir</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renomear</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Excluir</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar arquivos &amp;ocultos</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nova pasta</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Atenção! Dados perdidos:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Camadas</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espaço de cor</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidade de bits</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Informações Nuvra</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 já existe.
Deseja substituí-lo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Arquivo não encontrado.
Verifique se o nome do arquivo está correto.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Imagens</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Imagens RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostrar opções</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Ocultar opções</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado pelo usuário</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de arquivo inválido</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Deseja realmente excluir “%1”?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>Deseja realmente excluir os %1 itens selecionados?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>“%1” não pode ser movido para a lixeira e será excluído permanentemente. Deseja realmente excluí-lo?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>Deseja realmente excluir os %1 itens selecionados? %2 deles não podem ser movidos para a lixeira e serão excluídos permanentemente.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Não foi possível excluir:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e mais %1</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>Isto é uma pasta, não um arquivo de imagem.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>Isto é um pipe com nome, não um arquivo de imagem.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>Isto é um socket, não um arquivo de imagem.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>Isto é um dispositivo, não um arquivo de imagem.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Isto não é um arquivo normal.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>Fica como estava; nada foi guardado.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>O arquivo existente %1 não pode ser gravado</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>%1 de %2 registos de camada perde-se: os registos terminam num danificado</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>%1 de %2 registos de camada perdem-se: os registos terminam num danificado</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>os blocos de %1 registo de camada após um danificado não são lidos</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>os blocos de %1 registos de camada após um danificado não são lidos</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>%1 camada num modo de mistura não suportado é lida como Normal</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>%1 camadas em modos de mistura não suportados são lidas como Normal</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>Os intervalos de mistura por canal de %1 camada não são mantidos</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>Os intervalos de mistura por canal de %1 camadas não são mantidos</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>Os intervalos de mistura de %1 grupo não são mantidos</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>Os intervalos de mistura de %1 grupos não são mantidos</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>O preenchimento de %1 camada é lido como a sua opacidade</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>O preenchimento de %1 camadas é lido como a sua opacidade</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>%1 camada de ajuste «%2» é lida como uma camada vazia</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>%1 camadas de ajuste «%2» são lidas como camadas vazias</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>%1 camada de preenchimento de padrão é lida como uma camada vazia</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>%1 camadas de preenchimento de padrão são lidas como camadas vazias</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Brilho/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Matiz/Saturação</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilíbrio de cores</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Preto e branco</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposição</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Vibração</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Misturador de canais</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Filtro de fotografia</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Cor seletiva</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Mapa de gradiente</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Limiar</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>O tamanho da imagem não pode ser guardado num ficheiro %1: admite no máximo %2 píxeis por lado.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>O tamanho da imagem não pode ser guardado num ficheiro %1: admite no máximo %2 píxeis por lado; um ficheiro %3 admite mais.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Outro ficheiro ocupou o lugar do ficheiro temporário antes de a gravação terminar. O ficheiro fica como estava; nada foi gravado.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>Ficheiro danificado: os seus dados de imagem comprimidos em ZIP não podem ser descomprimidos.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>A camada «%1» não pode ser guardada num ficheiro PSD: mede %2 x %3 píxeis, e um ficheiro PSD admite no máximo %4 píxeis por lado; um ficheiro PSB admite mais.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>A máscara da camada «%1» não pode ser guardada num ficheiro PSD: mede %2 x %3 píxeis, e um ficheiro PSD admite no máximo %4 píxeis por lado; um ficheiro PSB admite mais.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Pré-visualização em quadro fixo</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar padrões</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Depois</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Antes</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Brilho interno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Brilho</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Executar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>E&amp;xecutar</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>A&amp;juda...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>Sobre NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair do</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Processamento em lote...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Abrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salvar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>Site da NUVRA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferências...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>A&amp;juda</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página inicial do %1...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Arquivo</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>Ajuda</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>Não foi possível abrir a ajuda num navegador.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Abra esta página num navegador:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajustar imagem</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Clique ou arraste na miniatura para mover a vista; altere o zoom com o campo, o controlo deslizante ou os botões.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navegador</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduzir escala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumentar escala</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>Filtro desconhecido</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Erro na configuração do filtro</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Substituir esta predefinição?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminar esta predefinição?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Compartilhar no %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicar no %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>A preparar a imagem...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Carregue em «Iniciar sessão» para entrar no %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ocorreu um erro!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>A ligar...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Descrição:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>A enviar...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Imagem publicada. Carregue em «Mostrar» para a ver</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Sessão iniciada como</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Quem a pode ver:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Só você</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>Os seus amigos e família</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Só você (publicação privada)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Escolha o blogue:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>Não é possível contactar o serviço</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>O serviço não respondeu.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>Não foi possível abrir o navegador.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Abra este endereço num navegador para iniciar sessão:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>Se não se abriu nenhuma janela do navegador, abra este endereço num navegador:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>O pedido era demasiado grande.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Pedido inválido.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Não encontrado.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>Este não é o início de sessão que o Lentiko aguarda.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>O início de sessão não foi concluído. Pode fechar esta janela.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">Sessão iniciada. Pode fechar esta janela e voltar ao Lentiko.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>O início de sessão no navegador terminou. Volte ao Lentiko: é lá que vê se o início de sessão foi bem-sucedido. Pode fechar esta janela.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>Este início de sessão já terminou. Pode fechar esta janela.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>O serviço recusou o início de sessão: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>nenhum código de autorização</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>O início de sessão não foi concluído em %n minuto.</numerusform>
            <numerusform>O início de sessão não foi concluído em %n minutos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>Não é possível carregar a imagem</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>Não é possível obter um token de sessão</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>Não é possível obter um token de acesso</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>Não é possível obter um token de acesso</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>Não é possível ler os dados da conta</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>Não é possível ler os dados da conta</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>Não é possível ler os álbuns</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>Não é possível ler as páginas</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>Não é possível ler os álbuns das páginas</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erro desconhecido</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>Não é possível abrir a página de início de sessão</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>Não é possível criar a pasta</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>Não é possível criar a pasta</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>Não é possível ler as pastas</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>Não é possível ler as pastas</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>Não é possível criar o álbum</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>Não é possível criar o álbum</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>A imagem é demasiado grande para o serviço</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>Não foi recebido nenhum código de autorização</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>Não há nenhum blogue onde publicar</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>Nenhum blogue disponível</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>Nenhum blogue disponível</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>Sem resposta do serviço</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>Não há nenhum álbum para onde carregar a imagem</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>Não é possível ler a resposta do serviço</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>O serviço devolveu um erro</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Acesso negado</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>Não é possível verificar as permissões</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>Não é possível trocar o código de autorização</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>Não é possível iniciar o carregamento</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>Não é possível continuar o carregamento</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>Não é possível concluir o carregamento</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>Não foi possível codificar a imagem: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>Não há nenhuma imagem para publicar.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>Não foi encontrado nenhum cofre de credenciais: a sessão só se mantém até o programa terminar.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Feito com </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Criar uma ligação que qualquer pessoa pode abrir</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Pasta de carregamento</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>Novo álbum visível para: só eu</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>Novo álbum visível para: amigos</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>Novo álbum visível para: todos</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Escolha o álbum:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar em nome de</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>O programa precisa de acesso aos seus álbuns de fotos e de permissão para carregar fotos em seu nome</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Qualquer pessoa pode ver o novo álbum</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicação</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Continue no seu navegador</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Terminar sessão</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Novo álbum</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Incluir a localização e os dados da câmara</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sessão</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Carregar</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fechar</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Abra uma foto para começar.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Examinar:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Voltar</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Avançar</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Pasta superior</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Criar nova pasta</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Exibição em lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Exibição de detalhes</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Exibição de miniaturas</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>ordenar</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Arquivos do tipo:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>Atenção!</translation>
    </message>
</context>
<context>
    <name>NuvraFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nome</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Data de modificação</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propriedades da imagem</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(nome não é UTF-8 válido)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>O nome de «%1» não é UTF-8 válido, por isso pode designar outro arquivo: aqui não pode ser aberto, renomeado, movido nem eliminado.</translation>
    </message>
</context>
<context>
    <name>NuvraParamClass</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>OptionsUIClass</name>
    <message>
        <source>Recent Files</source>
        <translation>Arquivos recentes</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferências</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala da interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema da interface</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Escala inicial:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar à vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de pré-visualização (pixels)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Grande demais para esta tela: a interface é exibida em %1.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Traços:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Painel de dicas</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Abaixo da janela da imagem</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Abaixo do painel de ajustes</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar a caixa de diálogo de arquivos do sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Travar o painel de controle</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Brilho externo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervalo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Espalhamento</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>ParamClass</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>ParamDblClass</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>PowerParamClass</name>
    <message>
        <source>TextLabel</source>
        <translation>TextLabel</translation>
    </message>
</context>
<context>
    <name>PresetsUIClass</name>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Repor</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Lista de predefinições&lt;/b&gt;&lt;br/&gt;Escolha um conjunto de parâmetros incorporado ou guardado.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Guardar predefinição&lt;/b&gt;&lt;br/&gt;Guarda os parâmetros atuais com o nome escrito na lista.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Eliminar predefinição&lt;/b&gt;&lt;br/&gt;Elimina a predefinição guardada selecionada.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Repor predefinição&lt;/b&gt;&lt;br/&gt;Volta aos parâmetros da predefinição selecionada.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Nova pasta</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 TB</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 GB</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 MB</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 KB</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 bytes</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Não salvar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salvar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Deseja salvar as alterações?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Deseja salvar as alterações em %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixels</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Polegadas</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centímetros</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Milímetros</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Pontos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Paicas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentagem</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Acetinado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mesclagem</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverter</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distância</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamanho</translation>
    </message>
</context>
<context>
    <name>SplitDivider</name>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Alternar entre abas e visualização dividida</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Trocar as visualizações no modo dividido</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Definir a cor de fundo da visualização</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimir (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverter a ordem das linhas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualidade</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPSDClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Camadas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelaçado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compressão</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nenhuma</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>PackBits</translation>
    </message>
    <message>
        <source>Deflate</source>
        <translation>Deflate</translation>
    </message>
    <message>
        <source>JPEG</source>
        <translation>JPEG</translation>
    </message>
    <message>
        <source>Division</source>
        <translation>Divisão</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Inteira</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Em faixas</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Em blocos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Linhas por faixa</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largura do bloco</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altura do bloco</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordem dos bytes</translation>
    </message>
    <message>
        <source>Intel (LSB)</source>
        <translation>Intel (LSB)</translation>
    </message>
    <message>
        <source>Motorola (MSB)</source>
        <translation>Motorola (MSB)</translation>
    </message>
    <message>
        <source>Pixel order</source>
        <translation>Ordem dos pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Intercalado (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Por canal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opções</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparência</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Camadas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualidade JPEG</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interno</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Externo</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>Claro</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Escuro</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>Novas guias</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Mão</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Recortar</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Pergunta, aviso ou mensagem</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>todos os traços</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>apenas traços vermelhos</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>apenas traços azuis</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Correção do foco</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Desfoque de cor</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Nível de detalhe</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Nitidez</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Remover ruído</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Mesclagem</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Escurecer</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Clarear</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salvar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Excluir</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamanho da janela de pré-visualização (pixels)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Suavização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro define o nível de suavização. Quanto maior o valor, mais forte a influência dos outros parâmetros.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfoque de cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro uniformiza as cores, removendo franjas e halos. É especialmente eficaz em conjunto com o parâmetro anterior.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nível de detalhe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro reforça os detalhes da imagem. Com valores altos pode produzir ruído.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nitidez&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;O parâmetro altera a intensidade do efeito de nitidez.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Remover ruído&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Esta opção reduz os efeitos colaterais que podem surgir na imagem (ruído digital, granulação, artefactos).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Escurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se um pixel do original for mais claro do que no resultado (após o foco), é substituído pelo pixel mais escuro. Quanto maior o valor, mais escuros ficam os pixels.&lt;br&gt;O resultado completo vê-se com o valor 100 (se Clarear também for 100), embora possa surgir ruído. Com 0 o resultado coincide com o original (se Clarear também for 0).</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Clarear&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se um pixel do original for mais escuro do que no resultado (após o foco), é substituído pelo pixel mais claro. Quanto maior o valor, mais claros ficam os pixels.&lt;br&gt;O resultado completo vê-se com o valor 100 (se Escurecer também for 100), embora possa surgir ruído. Com 0 o resultado coincide com o original (se Escurecer também for 0).</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;No campo &lt;b&gt;Predefinições&lt;/b&gt; pode guardar as definições favoritas para as usar mais tarde. Ao iniciar, o programa usa as últimas definições utilizadas.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda as definições atuais como predefinição.&lt;br&gt;Para isso escreva o nome da nova predefinição no campo &lt;b&gt;Predefinições&lt;/b&gt; e prima &lt;b&gt;Salvar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Excluir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exclui a predefinição selecionada.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redefinir predefinição&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Repõe as definições da predefinição atual.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memória insuficiente.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>Não é possível criar o documento</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>Todas as imagens (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Opções de gravação</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de ficheiro inválido</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bem-vindo ao Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abra uma foto com o botão Abrir ou arraste-a para a janela. Escolha um modo: &lt;b&gt;Lentiko&lt;/b&gt; torna nítidas as fotos desfocadas, &lt;b&gt;Tilt-Shift&lt;/b&gt; e &lt;b&gt;Desfoque de íris&lt;/b&gt; desfocam à volta de uma faixa ou elipse nítida, &lt;b&gt;Desfoque de movimento&lt;/b&gt; e &lt;b&gt;Desfoque radial&lt;/b&gt; acrescentam movimento. Carregue em Executar e guarde o resultado.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Traços</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Exportar traços</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Importar traços</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>Não há traços para salvar</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>Não é possível abrir o arquivo «%1»: o nome não é UTF-8 válido, por isso este programa não o consegue tratar. Mude o nome do arquivo e abra-o de novo.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>As alterações feitas com as ferramentas serão perdidas!
Continuar?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importar predefinições</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exportar predefinições</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importar predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Importa uma lista de predefinições de um ficheiro «.lentiko».</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exportar predefinições&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exporta as predefinições para um ficheiro «.lentiko».</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Carregar traços</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Carregar traços&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carrega traços de um ficheiro «.lenstrokes».</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Guardar traços</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar traços&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda os traços num ficheiro «.lenstrokes».</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Mostrar/ocultar traços</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mostrar/ocultar traços&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Os traços ocultos continuam a agir sobre o resultado.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Anular</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anular&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Anula a última operação de traços.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Refazer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Refazer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Refaz a última operação de traços anulada.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Torna nítidas as fotos desfocadas e coloca o foco onde quiser.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Escolha um modo de processamento.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Apagar:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desfoca as zonas marcadas a vermelho.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Desfoque do fundo</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Opções da ferramenta</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tamanho&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A largura de uma linha desenhada com a ferramenta.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Tamanho</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Proteger traços vermelhos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ao desenhar a azul, as linhas vermelhas ficam intactas.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Proteger traços vermelhos</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Proteger traços azuis&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ao desenhar a vermelho, as linhas azuis ficam intactas.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Proteger traços azuis</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacidade&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;A intensidade com que um traço atua.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carregar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Sair</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Tilt-Shift</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Desfoque de íris</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Desfoque de movimento</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Desfoque radial</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Torna nítidas as imagens desfocadas, no todo ou onde marcado.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt-Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deixa uma faixa nítida com desfoque gradual para as margens.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfoque de íris&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desfoca à volta de uma elipse ou de um retângulo nítido.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfoque de movimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imita um movimento retilíneo da câmara.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desfoque radial&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desfoca à volta de um ponto, como ao fazer zoom ou rodar.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Pré-visualização&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Liga ou desliga a área de pré-visualização rápida. Pode arrastar a moldura ou desenhá-la de novo em qualquer parte da imagem para analisar diferentes partes da foto. O tamanho da área muda-se nas &lt;b&gt;Preferências&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Área de fundo</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Área de foco</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Borracha</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Área de fundo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as áreas que devem ficar como estão: o efeito não se aplica sob os traços vermelhos.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Área de foco&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as áreas onde o efeito deve ser aplicado: os traços azuis marcam onde ele se aplica por completo.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Borracha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apaga traços. Clique com o botão direito na imagem para escolher o tamanho e quais traços apagar.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Substituir esta predefinição?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Excluir esta predefinição?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>Pré-visualização</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Pré-visualização rápida</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Processamento completo</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Desfoque</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Forma do bokeh</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Suavidade</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Deformação</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotação</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Predefinições</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Repor</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Substituir esta predefinição?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminar esta predefinição?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Pré-visualização rápida&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Esta opção permite experimentar as definições numa cópia reduzida da imagem original.&lt;br&gt; O processamento começa automaticamente na parte visível da imagem sempre que muda um parâmetro ou a área do efeito.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Processamento completo&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;A imagem é processada no tamanho original com os parâmetros escolhidos.&lt;br&gt; O processamento começa automaticamente na parte visível da imagem sempre que muda um parâmetro ou a área do efeito.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Desfoque&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensidade do desfoque. Quanto maior o valor, mais forte o desfoque.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Forma do bokeh&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Todos os pontos de luz da zona desfocada tomam a forma escolhida.</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Suavidade&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Com o valor 0 os pontos de luz têm a forma escolhida. Quanto maior o valor, mais suaves e desfocadas ficam as margens. Ao baixar o valor, o centro do ponto de luz esbate-se e fica mais transparente; no valor mínimo só resta o contorno da forma.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Deformação&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Com o valor 0 os pontos de luz são polígonos. Quanto maior o valor, mais os lados se curvam para fora até a forma parecer um círculo; quanto menor, mais se recolhem e o polígono torna-se uma estrela.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Rotação&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ângulo de rotação do polígono em torno do centro.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Lista de predefinições&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;No campo &lt;b&gt;Predefinições&lt;/b&gt; pode guardar as definições favoritas para as usar mais tarde. Ao arrancar, o programa usa as últimas definições utilizadas.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Guardar predefinição&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Guarda as definições atuais como predefinição. &lt;br&gt;Escreva o nome da nova predefinição no campo &lt;b&gt;Predefinições&lt;/b&gt; e prima &lt;b&gt;Guardar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Eliminar predefinição&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Elimina a predefinição selecionada.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Repor predefinição&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Repõe os valores da predefinição atual.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Área de desfoque</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Área de desfoque&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Coloque, rode e dê forma à área que fica nítida; arraste as suas linhas para ajustar a transição. Um clique direito ajusta o desfoque.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Área de desfoque</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Área de primeiro plano</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Borracha</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Área de desfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as áreas a desfocar: os traços vermelhos marcam onde o desfoque se aplica.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Área de primeiro plano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre as áreas que devem ficar nítidas: os traços azuis mantêm o desfoque afastado.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Borracha&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Apaga traços. Clique com o botão direito na imagem para escolher o tamanho e quais traços apagar.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proporção</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Tamanho fixo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Redefinir</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Livre</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Original</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Polegada</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centímetro</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Área externa</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>max %1 x %2</source>
        <translation>máx. %1 x %2</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Área externa</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Área externa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cobre a imagem fora da moldura de recorte com esta cor, para destacar o que a moldura mantém.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidade:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Atenção</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Tamanho inválido para recortar.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>A área de recorte está fora da imagem.</translation>
    </message>
</context>
<context>
    <name>PresetDlgClass</name>
    <message>
        <source>Import/Export</source>
        <translation>Importar/Exportar</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Estilo:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Selecionar tudo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Excluir tudo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se o nome da predefinição já existir:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renomear e adicionar</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Substituir</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Predefinição do Lentiko</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome da pasta de origem inválido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome da pasta de destino inválido</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Não há arquivos de tipos suportados</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Não é possível criar a pasta</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Verificando as pastas</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Processando %1 de %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Tempo restante</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>s</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>h</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>dia(s)</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>A pasta de destino está dentro da árvore da pasta de origem</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 é um link simbólico; nada é gravado através dele.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>Não foi possível processar estes arquivos:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>Não foi possível processar a imagem</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>O formato não pode salvar esta imagem</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>Nada foi gravado: os resultados já existentes foram mantidos e não havia outro arquivo a processar.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>A pasta de destino %1 foi removida durante o processamento, que parou nesse ponto.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>A pasta de destino %1 foi movida ou substituída durante o processamento, que parou nesse ponto. Os resultados estão em %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>É o resultado de uma execução anterior, criado a partir de %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>Tem o nome do resultado de uma execução anterior criado a partir de %1, e o seu formato não guarda nenhuma marca que indique o contrário.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>Estes ficheiros foram deixados de fora:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>Não é possível abrir a pasta «%1»: o nome não é UTF-8 válido, por isso este programa não a consegue tratar. Mude o nome da pasta e execute de novo o processamento em lote.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Todos os ficheiros do processamento foram processados e guardados.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Pasta de origem</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Pasta de destino</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Verificação recursiva das pastas</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salvar como</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Iniciar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, melhor qualidade</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, alta qualidade</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, qualidade média</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profundidade de bits original</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profundidade de bits original</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome da pasta de origem inválido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome da pasta de destino inválido</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Processamento em lote</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>3 de 10 processados</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Tempo restante:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Preparando...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>O processo será cancelado. Tem certeza?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Processo cancelado, aguardando o fim...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>Arquivos existentes que os resultados substituiriam: %1. Substituí-los?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opções de correção automática de cor</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Realçar o contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Realçar o contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Cores de destino &amp;&amp; recorte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Recorte das sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Recorte das altas luzes</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Guardar como predefinição</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Repor predefinições</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Níveis</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Níveis de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Níveis de saída</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>Formulário</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolução</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Cópias</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientação</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Retrato</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Paisagem</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Configurar página</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Repor margens</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altura</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>polegadas</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajustar à página</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Moldura</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Cor de fundo</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Cartaz</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Cópias por página</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontalmente</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Verticalmente</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espaçamento</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Margens de colagem</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Linhas de corte</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Propriedades...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 ppp</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Aviso</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Nenhuma impressora encontrada</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>A impressora %1 já não está disponível.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>Não foi possível abrir a impressora %1.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>Falha ao imprimir em %1: %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>O arquivo que lá estava foi mantido como estava.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Não é um arquivo comum.</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>polegadas</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>in</source>
        <translation>pol.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posição</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Fundo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transição</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Preenchimento da forma</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Cor</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Cor&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Clique no quadrado de cor para abrir a caixa de diálogo Selecionar cor.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Pontilhado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinhar com a camada</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Escala</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Girar</translation>
    </message>
    <message>
        <source> º</source>
        <translation> º</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidade</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavização</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Padrão</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Traçado</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largura</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Predefinição</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Definir pontos</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Lápis</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizar</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opções...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Vermelhos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarelos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianos</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azuis</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Matiz</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturação</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidade</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>O arquivo de configurações %1 não é um arquivo comum e não foi lido. O programa usa as configurações padrão e deixa o arquivo como está; as alterações feitas agora não serão mantidas.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>O arquivo de configurações %1 tem mais de %2 MB, muito mais do que qualquer um que o programa grava, e não foi lido. O programa usa as configurações padrão e deixa o arquivo como está; as alterações feitas agora não serão mantidas.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Não foi possível ler o arquivo de configurações %1 (%2). O programa usa as configurações padrão e deixa o arquivo como está; as alterações feitas agora não serão mantidas.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Configurações não lidas</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Salvando as configurações</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>O ficheiro de definições %1 ainda não pode ser escrito: talvez outro programa o esteja a usar, ou a sua pasta não responde. As definições são guardadas assim que puder ser escrito; o programa espera até %2 segundos.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>As últimas alterações ainda não puderam ser guardadas: outro programa reteve o ficheiro de definições %1 durante %2 segundos (%3). As alterações feitas desde que as definições foram guardadas pela última vez, entre elas o tamanho e a posição da janela, não estão no ficheiro; o programa tenta mais uma vez ao terminar, e o registo indica-o se também falhar.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>As últimas alterações não puderam ser guardadas no ficheiro de definições %1; o registo indica o motivo. As alterações feitas desde que as definições foram guardadas pela última vez, entre elas o tamanho e a posição da janela, perdem-se.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>As últimas alterações não puderam ser guardadas: a pasta do ficheiro de definições %1 não respondeu durante %2 segundos (uma pasta de rede ou outra pasta montada que bloqueou). As alterações feitas desde que as definições foram guardadas pela última vez, entre elas o tamanho e a posição da janela, perdem-se.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Configurações não salvas</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>um processo que o seu ficheiro de bloqueio não nomeia</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>processo %1 (%2) em %3</translation>
    </message>
</context>
</TS>