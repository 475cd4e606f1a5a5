<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Colorear</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brillo</translation>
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
        <translation>Paso</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Suavizado</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brillo/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tono/Saturación</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilibrio de color</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Blanco y negro</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>Ángulo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;Ángulo&lt;/b&gt;&lt;br/&gt;Define la inclinación de la línea a lo largo de la cual el efecto se extiende por la imagen. Con 0 y 180 el desenfoque es horizontal; con 90, vertical.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Distancia&lt;/b&gt;&lt;br/&gt;Define el alcance del efecto en píxeles (alrededor de cada punto de la imagen).</translation>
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
        <translation>Fijar el centro</translation>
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
        <translation>Giro</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Vincular intensidades</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Intensidad claros</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Intensidad oscuros</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Centro del desenfoque&lt;/b&gt;&lt;br/&gt;Para situarlo, active el icono de mira y haga clic en la imagen o mueva el marcador blanco. Las coordenadas actuales aparecen en los campos X e Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Tipo de desenfoque&lt;/b&gt;&lt;br/&gt;Elija el tipo: &lt;b&gt;Zoom&lt;/b&gt; (desde el centro) o &lt;b&gt;Giro&lt;/b&gt; (alrededor del punto central).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Intensidad claros&lt;/b&gt;&lt;br/&gt;Intensidad del desenfoque en las zonas claras de la imagen.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Intensidad oscuros&lt;/b&gt;&lt;br/&gt;Intensidad del desenfoque en las zonas oscuras de la imagen.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Predeterminados</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleccionar color</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Un clic derecho borra el color.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Superposición de color</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color actual&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija un color en el diálogo con un clic izquierdo en el cuadro, en la paleta de colores o con la herramienta Cuentagotas en la imagen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Desplazamiento</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de mezcla</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canales</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Mezclar según el brillo</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Esta capa</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Capa subyacente</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pasar a través</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Disolver</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Subexponer color</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Trama</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Sobreexponer color</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Sobreexposición lineal</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Superponer</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luz suave</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luz fuerte</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Diferencia</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusión</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Restar</translation>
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
        <translation>Cargar imagen desde archivo</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Abrir un archivo de imagen para trabajar</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Guardar el resultado en un archivo</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Guardar el resultado como archivo de imagen</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimir el resultado</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Imprimir el resultado</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Abrir la ayuda del programa</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Acerca del programa</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Mostrar la versión y el fabricante del programa</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Aplicar el resultado a la imagen</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Aplicar el efecto a la imagen y cerrar</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Cambiar la configuración del programa</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Calcular el efecto en toda la imagen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Deshacer el último cambio</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Rehacer el cambio que se acaba de deshacer</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Aplicar el efecto a muchos archivos a la vez</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Compartir</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Compartir el resultado en línea</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Capa %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Grupo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selección %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Espacio de trabajo no definido</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>El espacio de trabajo se está modificando</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>No aplicable a la máscara</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>No aplicable a los canales actuales</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memoria insuficiente.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>No se pudo calcular el efecto.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizado</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Eliminar el ajuste personalizado</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Guardar el ajuste personalizado</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancelar el guardado del ajuste personalizado</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espacio de color incompatible</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>El nombre «%1» está reservado</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>No se pudieron guardar los ajustes: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>La máscara de la capa está bloqueada</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Los datos de color de la capa están bloqueados</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>El canal alfa de la capa está bloqueado</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>No hay ninguna capa seleccionada</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Hay más de una capa seleccionada</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>La capa no contiene píxeles</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>La capa no es accesible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Todos los datos de la capa están bloqueados</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Mano&lt;/b&gt;&lt;br&gt;Arrastre para mover la vista; doble clic ajusta la imagen a la ventana.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Zoom&lt;/b&gt;&lt;br&gt;Haga clic para acercar y Alt+clic para alejar; arrastre un marco para ampliarlo.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Recortar&lt;/b&gt;&lt;br&gt;Recorta la imagen a un marco que usted dibuja y ajusta.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Sombra paralela</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Bisel</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Relieve hundido</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relieve</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacidad de la sombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacidad de las luces</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitud</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profundidad</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Desplazamiento</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Aplicar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Detener</translation>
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
        <translation>%1 capa recortada se escribe sin recorte</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>%1 capas recortadas se escriben sin recorte</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>no se conservan la densidad y el desvanecimiento de la máscara de %1 capa</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>no se conservan la densidad y el desvanecimiento de la máscara de %1 capas</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Consulta de colores</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>no se conserva la máscara vectorial de %1 capa</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>no se conservan las máscaras vectoriales de %1 capas</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>no se conservan los efectos de capa de %1 capa</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>no se conservan los efectos de capa de %1 capas</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>no se conserva la cobertura de %1 capa</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>no se conserva la cobertura de %1 capas</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>%1 capa de relleno sin píxeles guardados se lee como una capa vacía</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>%1 capas de relleno sin píxeles guardados se leen como capas vacías</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>las muestras de un archivo de 32 bits fuera de 0..1 se recortan</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>no se conservan las tintas del duotono: el archivo se lee en escala de grises</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>%1 capa de ajuste distinta de Invertir no se escribe</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>%1 capas de ajuste distintas de Invertir no se escriben</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>No se puede abrir el archivo</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>¡El archivo solo admite acceso secuencial!</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memoria insuficiente.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>Este tamaño de imagen no se puede guardar en un archivo JPEG.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compresión no compatible: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>¡Compresión no compatible!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>¡No se puede crear PsdFileStruct!</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>Guardar archivos PSD aún no está disponible.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>¡Error de CRC!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>¡No se puede crear JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>¡No se puede crear TiffFileStruct!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>¡Archivo dañado!</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>¡Los datos de la imagen están truncados!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>¡La altura de la imagen es cero!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>¡La imagen es demasiado grande!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>¡El ancho de la imagen es cero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>¡Profundidad de bits no válida!</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>El perfil de color es demasiado grande para un archivo JPEG.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>¡Profundidad de bits no compatible!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>¡Espacio de color no compatible!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>¡Predictor no compatible!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>¡Formato de muestra no compatible!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Ascendente</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Descendente</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>En la carpeta:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Guardar como</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Abrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleccionar archivos para abrir</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleccionar archivo para abrir</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Cambiar nombre</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Eliminar</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostrar archivos &amp;ocultos</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nueva carpeta</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordenar</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>¡Atención! Datos perdidos:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparencia</translation>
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
        <translation>Capas</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espacio de color</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profundidad de bits</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Información de Nuvra</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ya existe.
¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
No se encontró el archivo.
Compruebe que el nombre del archivo sea correcto.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Imágenes RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostrar opciones</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Ocultar opciones</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Cancelado por el usuario</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de archivo incorrecto</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>¿Seguro que desea eliminar «%1»?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>¿Seguro que desea eliminar los %1 elementos seleccionados?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>«%1» no se puede mover a la papelera y se eliminará definitivamente. ¿Seguro que desea eliminarlo?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>¿Seguro que desea eliminar los %1 elementos seleccionados? %2 de ellos no se pueden mover a la papelera y se eliminarán definitivamente.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>No se pudo eliminar:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>y %1 más</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>Es una carpeta, no un archivo de imagen.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>Es una tubería con nombre, no un archivo de imagen.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>Es un socket, no un archivo de imagen.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>Es un dispositivo, no un archivo de imagen.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>No es un archivo normal.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>Se deja como estaba; no se ha guardado nada.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>El archivo existente %1 no se puede escribir</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>Se pierde %1 de %2 registros de capa: los registros terminan en uno dañado</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>Se pierden %1 de %2 registros de capa: los registros terminan en uno dañado</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>los bloques de %1 registro de capa tras uno dañado no se leen</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>los bloques de %1 registros de capa tras uno dañado no se leen</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>%1 capa en un modo de fusión no admitido se lee como Normal</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>%1 capas en modos de fusión no admitidos se leen como Normal</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>No se conservan los rangos de fusión por canal de %1 capa</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>No se conservan los rangos de fusión por canal de %1 capas</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>No se conservan los rangos de fusión de %1 grupo</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>No se conservan los rangos de fusión de %1 grupos</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>El relleno de %1 capa se lee como su opacidad</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>El relleno de %1 capas se lee como su opacidad</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>%1 capa de ajuste «%2» se lee como una capa vacía</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>%1 capas de ajuste «%2» se leen como capas vacías</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>%1 capa de relleno de motivo se lee como una capa vacía</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>%1 capas de relleno de motivo se leen como capas vacías</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curvas</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Brillo/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tono/Saturación</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Equilibrio de color</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Blanco y negro</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposición</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Intensidad</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Mezclador de canales</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Filtro de fotografía</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Corrección selectiva</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Mapa de degradado</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizar</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Umbral</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>El tamaño de la imagen no cabe en un archivo %1: admite como máximo %2 píxeles por lado.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>El tamaño de la imagen no cabe en un archivo %1: admite como máximo %2 píxeles por lado; un archivo %3 admite más.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Otro archivo ocupó el lugar del archivo temporal antes de que terminara el guardado. El archivo queda como estaba; no se guardó nada.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>Archivo dañado: sus datos de imagen comprimidos con ZIP no se pueden descomprimir.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>La capa «%1» no cabe en un archivo PSD: mide %2 x %3 píxeles, y un archivo PSD admite como máximo %4 píxeles por lado; un archivo PSB admite más.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>La máscara de la capa «%1» no cabe en un archivo PSD: mide %2 x %3 píxeles, y un archivo PSD admite como máximo %4 píxeles por lado; un archivo PSB admite más.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Vista previa en marco fijo</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar valores</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Después</translation>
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
        <translation>Resplandor interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Brillo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Sombra interior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ejecutar</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>Ay&amp;uda...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>Acerca de NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir de</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Procesamiento por lotes...</translation>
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
        <translation>&amp;Guardar...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimir...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>Sitio web de NUVRA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferencias...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>Ay&amp;uda</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Página de inicio de %1...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>No se ha podido abrir la ayuda en un navegador.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Abra esta página en un navegador:</translation>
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
        <translation>Ajustar imagen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Haga clic o arrastre en la miniatura para mover la vista; cambie el zoom con el campo, el control deslizante o los botones.</translation>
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
        <translation>Reducir escala</translation>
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
        <translation>Filtro desconocido</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Error al configurar el filtro</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>¿Sobrescribir este ajuste?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>¿Eliminar este ajuste?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Compartir en %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publicar en %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparando la imagen...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Pulse «Iniciar sesión» para entrar en %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Se ha producido un error.</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Conectando...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Descripción:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Subiendo...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Imagen publicada. Pulse «Mostrar» para verla</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Ha iniciado sesión como</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Quién puede verla:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Solo usted</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>Sus amigos y familia</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Todos</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Solo usted (entrada privada)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Elija el blog:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>No se puede contactar con el servicio</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>El servicio no ha respondido.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>No se ha podido abrir el navegador.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Abra esta dirección en un navegador para iniciar sesión:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>Si no se ha abierto ninguna ventana del navegador, abra esta dirección en uno:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>La solicitud era demasiado grande.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Solicitud incorrecta.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>No encontrado.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>Este no es el inicio de sesión que espera Lentiko.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>No se ha completado el inicio de sesión. Puede cerrar esta ventana.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">Ha iniciado sesión. Puede cerrar esta ventana y volver a Lentiko.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>El paso del inicio de sesión en el navegador ha terminado. Vuelva a Lentiko: allí verá si el inicio de sesión ha funcionado. Puede cerrar esta ventana.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>Este inicio de sesión ya ha terminado. Puede cerrar esta ventana.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>El servicio ha rechazado el inicio de sesión: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>ningún código de autorización</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>El inicio de sesión no se completó en %n minuto.</numerusform>
            <numerusform>El inicio de sesión no se completó en %n minutos.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>No se puede subir la imagen</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>No se puede obtener un token de inicio de sesión</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>No se puede obtener un token de acceso</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>No se puede obtener un token de acceso</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>No se pueden leer los datos de la cuenta</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>No se pueden leer los datos de la cuenta</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>No se pueden leer los álbumes</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>No se pueden leer las páginas</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>No se pueden leer los álbumes de las páginas</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Error desconocido</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>No se puede abrir la página de inicio de sesión</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>No se puede crear la carpeta</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>No se puede crear la carpeta</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>No se pueden leer las carpetas</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>No se pueden leer las carpetas</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>No se puede crear el álbum</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>No se puede crear el álbum</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>La imagen es demasiado grande para el servicio</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>No se ha recibido ningún código de autorización</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>No hay ningún blog en el que publicar</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>No hay blogs disponibles</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>No hay blogs disponibles</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>Sin respuesta del servicio</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>No hay ningún álbum al que subir la imagen</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>No se puede leer la respuesta del servicio</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>El servicio ha devuelto un error</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Acceso denegado</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>No se pueden comprobar los permisos</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>No se puede canjear el código de autorización</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>No se puede iniciar la subida</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>No se puede continuar la subida</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>No se puede terminar la subida</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>No se ha podido codificar la imagen: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>No hay ninguna imagen que publicar.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>No se ha encontrado ningún almacén de credenciales: la sesión solo dura hasta que se cierre el programa.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Hecho con </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Crear un enlace que cualquiera pueda abrir</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Carpeta de subida</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>Álbum nuevo visible para: solo yo</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>Álbum nuevo visible para: amigos</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>Álbum nuevo visible para: todos</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Elija el álbum:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publicar en nombre de</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>El programa necesita acceso a sus álbumes de fotos y permiso para subir fotos en su nombre</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Cualquiera puede ver el álbum nuevo</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publicación</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Continúe en su navegador</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Cerrar sesión</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Álbum nuevo</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Incluir la ubicación y los datos de la cámara</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Iniciar sesión</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Subir</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostrar</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Abra una foto para empezar.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Buscar en:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Adelante</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Carpeta superior</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Crear carpeta nueva</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vista de lista</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Vista de detalles</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Vista de miniaturas</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>ordenar</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Archivos de tipo:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>¡Atención!</translation>
    </message>
</context>
<context>
    <name>NuvraFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Fecha de modificación</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propiedades de la imagen</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(nombre no válido en UTF-8)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>El nombre de «%1» no es UTF-8 válido, así que podría designar otro archivo: aquí no se puede abrir, renombrar, mover ni eliminar.</translation>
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
        <translation>Archivos recientes</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Escala de la interfaz</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema de la interfaz</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Escala inicial:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Ajustar a la vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Demasiado grande para esta pantalla: la interfaz se muestra al %1.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Trazos:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panel de sugerencias</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Bajo la ventana de imagen</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Bajo el panel de ajustes</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ocultar</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usar el diálogo de archivos del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bloquear el panel de control</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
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
        <translation>Resplandor exterior</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Rango</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Extensión</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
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
        <translation>Ajustes preestablecidos</translation>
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
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Lista de ajustes&lt;/b&gt;&lt;br/&gt;Elija un conjunto de parámetros incorporado o guardado.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Guardar ajuste&lt;/b&gt;&lt;br/&gt;Guarda los parámetros actuales con el nombre escrito en la lista.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Eliminar ajuste&lt;/b&gt;&lt;br/&gt;Elimina el ajuste guardado seleccionado.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Restablecer ajuste&lt;/b&gt;&lt;br/&gt;Vuelve a los parámetros del ajuste seleccionado.</translation>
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
        <translation>Nueva carpeta</translation>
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
        <translation>Atención</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;No guardar</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Guardar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>¿Desea guardar los cambios?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>¿Desea guardar los cambios en %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Píxeles</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pulgadas</translation>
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
        <translation>Puntos</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Porcentaje</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satinado</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Modo de fusión</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invertir</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distancia</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
</context>
<context>
    <name>SplitDivider</name>
    <message>
        <source>%1%</source>
        <translation>%1 %</translation>
    </message>
</context>
<context>
    <name>SplitPanel</name>
    <message>
        <source>To set a tab mode or anything split mode</source>
        <translation>Cambiar entre pestañas y vista dividida</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Intercambiar las vistas en modo dividido</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Elegir el color de fondo de la vista</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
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
        <translation>Invertir el orden de las filas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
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
        <translation>Calidad</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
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
        <translation>Capas</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelazado</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Perfil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compresión</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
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
        <translation>División</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Completa</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En tiras</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En mosaicos</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Filas por tira</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ancho del mosaico</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Alto del mosaico</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Orden de bytes</translation>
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
        <translation>Orden de píxeles</translation>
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
        <translation>Opciones</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparencia</translation>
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
        <translation>Capas</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Calidad JPEG</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Interior</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Exterior</translation>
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
        <translation>Oscuro</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>Nuevas guías</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Mano</translation>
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
        <translation>Pregunta, aviso o mensaje</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>todos los trazos</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>solo trazos rojos</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>solo trazos azules</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Corrección del enfoque</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Desenfoque de color</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Nivel de detalle</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Nitidez</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Eliminar ruido</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Fusión</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Oscurecer</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Aclarar</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Ajustes predefinidos</translation>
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
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Tamaño de la ventana de vista previa (píxeles)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Suavizado&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro fija el nivel de suavizado. Cuanto mayor es su valor, más fuerte es la influencia de los demás parámetros.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desenfoque de color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro iguala los colores, lo que elimina franjas y halos. Es especialmente eficaz junto con el parámetro anterior.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nivel de detalle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro refuerza los detalles de la imagen. Con valores altos puede producir ruido.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nitidez&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El parámetro cambia la intensidad del efecto de enfoque.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eliminar ruido&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Esta opción reduce los efectos secundarios que pueden aparecer en la imagen (ruido digital, grano, artefactos).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Oscurecer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si un píxel del original es más claro que en el resultado (tras el enfoque), se sustituye por el píxel más oscuro. Cuanto mayor es el valor, más oscuros son los píxeles.&lt;br&gt;El resultado completo se ve con el valor 100 (si Aclarar también es 100), aunque puede aparecer ruido. Con 0 el resultado coincide con el original (si Aclarar también es 0).</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aclarar&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si un píxel del original es más oscuro que en el resultado (tras el enfoque), se sustituye por el píxel más claro. Cuanto mayor es el valor, más claros son los píxeles.&lt;br&gt;El resultado completo se ve con el valor 100 (si Oscurecer también es 100), aunque puede aparecer ruido. Con 0 el resultado coincide con el original (si Oscurecer también es 0).</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lista de ajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;En el campo &lt;b&gt;Ajustes predefinidos&lt;/b&gt; puede guardar sus ajustes favoritos para usarlos más adelante. Al iniciarse, el programa usa los últimos ajustes empleados.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar ajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda los ajustes actuales como ajuste predefinido.&lt;br&gt;Para ello escriba el nombre del nuevo ajuste en el campo &lt;b&gt;Ajustes predefinidos&lt;/b&gt; y pulse &lt;b&gt;Guardar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eliminar ajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina el ajuste predefinido seleccionado.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Restablecer ajuste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Restablece los valores del ajuste predefinido actual.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memoria insuficiente.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>No se puede crear el documento</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>Todas las imágenes (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Opciones de guardado</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato de archivo incorrecto</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bienvenido a Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Abra una foto con el botón Abrir o arrástrela a la ventana. Elija un modo: &lt;b&gt;Lentiko&lt;/b&gt; enfoca fotos borrosas, &lt;b&gt;Tilt-Shift&lt;/b&gt; y &lt;b&gt;Desenfoque de iris&lt;/b&gt; desenfocan alrededor de una franja o elipse nítida, &lt;b&gt;Desenfoque de movimiento&lt;/b&gt; y &lt;b&gt;Desenfoque radial&lt;/b&gt; añaden movimiento. Pulse Ejecutar y guarde el resultado.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Trazos</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Exportar trazos</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Importar trazos</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>No hay trazos para guardar</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>No se puede abrir el archivo «%1»: su nombre no es UTF-8 válido, así que este programa no puede manejarlo. Cambie el nombre del archivo y vuelva a abrirlo.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>¡Se perderán los cambios hechos con las herramientas!
¿Continuar?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importar ajustes</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exportar ajustes</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importar ajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Importa una lista de ajustes desde un archivo «.lentiko».</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exportar ajustes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exporta los ajustes a un archivo «.lentiko».</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Cargar trazos</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Cargar trazos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carga trazos desde un archivo «.lenstrokes».</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Guardar trazos</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Guardar trazos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Guarda los trazos en un archivo «.lenstrokes».</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Mostrar/ocultar trazos</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mostrar/ocultar trazos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Los trazos ocultos siguen actuando sobre el resultado.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deshacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deshace la última operación de trazos.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rehacer&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rehace la última operación de trazos deshecha.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enfoca fotos borrosas y pone el foco donde usted quiera.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Modo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elija un modo de procesamiento.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Borrar:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenfoca las zonas marcadas en rojo.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Desenfoque del fondo</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Opciones de la herramienta</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tamaño&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;El ancho de una línea trazada con la herramienta.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Proteger trazos rojos&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al dibujar en azul, las líneas rojas quedan intactas.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Proteger trazos rojos</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Proteger trazos azules&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Al dibujar en rojo, las líneas azules quedan intactas.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Proteger trazos azules</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacidad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La intensidad con la que actúa un trazo.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Cargar</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Guardar</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Tilt-Shift</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Desenfoque de iris</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Desenfoque de movimiento</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Desenfoque radial</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enfoca imágenes borrosas, enteras o donde se marque.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt-Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deja una franja nítida con desenfoque gradual hacia los bordes.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desenfoque de iris&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenfoca alrededor de una elipse o un rectángulo nítido.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desenfoque de movimiento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imita un movimiento recto de la cámara.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Desenfoque radial&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Desenfoca alrededor de un punto, como al hacer zoom o girar.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vista previa&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Activa o desactiva el área de vista previa rápida. Puede arrastrar el marco o dibujarlo de nuevo en cualquier parte de la imagen para examinar distintas zonas de la foto. El tamaño del área se cambia en las &lt;b&gt;Preferencias&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Zona de fondo</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Zona de enfoque</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zona de fondo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre las zonas que deben quedar como están: el efecto no se aplica bajo los trazos rojos.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zona de enfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre las zonas a las que debe aplicarse el efecto: los trazos azules marcan dónde se aplica por completo.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Borrador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borra trazos. Haga clic derecho en la imagen para elegir el tamaño y qué trazos se borran.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>¿Sobrescribir este ajuste?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>¿Eliminar este ajuste?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Vista previa rápida</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Procesado completo</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Desenfoque</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Forma del bokeh</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Suavidad</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Deformación</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotación</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Ajustes</translation>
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
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>¿Sobrescribir este ajuste?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>¿Eliminar este ajuste?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Vista previa rápida&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con esta opción prueba los parámetros en una copia reducida de la imagen original.&lt;br&gt; El procesado empieza automáticamente en la parte visible de la imagen cada vez que cambia un parámetro o el área del efecto.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Procesado completo&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;La imagen se procesa a su tamaño original con los parámetros elegidos.&lt;br&gt; El procesado empieza automáticamente en la parte visible de la imagen cada vez que cambia un parámetro o el área del efecto.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Desenfoque&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensidad del desenfoque. Cuanto mayor es el valor, más fuerte es el desenfoque.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Forma del bokeh&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Todos los puntos de luz de la zona desenfocada toman la forma elegida.</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Suavidad&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con el valor 0 los puntos de luz tienen la forma elegida. Cuanto mayor es el valor, más suaves y desenfocados son sus bordes. Al bajar el valor, el centro del punto de luz se difumina y se vuelve más transparente; con el valor mínimo solo queda visible el contorno de la forma.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Deformación&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con el valor 0 los puntos de luz son polígonos. Cuanto mayor es el valor, más se curvan los lados hacia fuera y la forma se acerca a un círculo; cuanto menor, más se hunden hacia dentro y el polígono se convierte en estrella.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Rotación&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ángulo de giro del polígono alrededor de su centro.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Lista de ajustes&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;En el campo &lt;b&gt;Ajustes&lt;/b&gt; puede guardar sus parámetros favoritos para usarlos más adelante. Al iniciarse, el programa usa los últimos parámetros empleados.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Guardar ajuste&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Guarda los parámetros actuales como un ajuste. &lt;br&gt;Escriba el nombre del nuevo ajuste en el campo &lt;b&gt;Ajustes&lt;/b&gt; y pulse &lt;b&gt;Guardar&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Eliminar ajuste&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Elimina el ajuste seleccionado.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Restablecer ajuste&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Vuelve a los valores del ajuste actual.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Zona de desenfoque</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Zona de desenfoque&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Coloque, gire y dé forma a la zona que queda nítida; arrastre sus líneas para ajustar la transición. Un clic derecho ajusta el desenfoque.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Zona de desenfoque</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Zona de primer plano</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Borrador</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zona de desenfoque&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre las zonas que desea desenfocar: los trazos rojos marcan dónde se aplica el desenfoque.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zona de primer plano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Pinte sobre las zonas que deben quedar nítidas: los trazos azules mantienen alejado el desenfoque.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Borrador&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Borra trazos. Haga clic derecho en la imagen para elegir el tamaño y qué trazos se borran.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proporción</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Tamaño fijo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Libre</translation>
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
        <translation>Píxel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pulgada</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centímetro</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Área exterior</translation>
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
        <translation>Área exterior</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Área exterior&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cubre la imagen fuera del marco de recorte con este color, para que destaque lo que el marco conserva.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacidad:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Atención</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Tamaño no válido para recortar.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>El área de recorte está fuera de la imagen.</translation>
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
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Eliminar todo antes de importar</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si el nombre del ajuste ya existe:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renombrar y añadir</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Reemplazar</translation>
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
        <translation>Ajuste preestablecido de Lentiko</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nombre de carpeta de origen no válido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nombre de carpeta de destino no válido</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>No hay archivos de tipos compatibles</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>No se puede crear la carpeta</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Exploración de carpetas</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Procesando %1 de %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Tiempo restante</translation>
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
        <translation>día(s)</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>La carpeta de destino está dentro del árbol de la carpeta de origen</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 es un enlace simbólico; no se escribe nada a través de él.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>No se pudieron procesar estos archivos:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>No se pudo procesar la imagen</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>El formato no puede guardar esta imagen</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>No se ha escrito nada: se conservaron los resultados que ya existían y no había ningún otro archivo que procesar.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>La carpeta de destino %1 se eliminó durante el proceso, que se detuvo en ese punto.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>La carpeta de destino %1 se movió o se sustituyó durante el proceso, que se detuvo en ese punto. Los resultados están en %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>Es el resultado de una ejecución anterior, creado a partir de %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>Tiene el nombre del resultado de una ejecución anterior creado a partir de %1, y su formato no guarda ninguna marca que indique lo contrario.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>Estos archivos se omitieron:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>No se puede abrir la carpeta «%1»: su nombre no es UTF-8 válido, así que este programa no puede manejarla. Cambie el nombre de la carpeta y vuelva a ejecutar el procesamiento por lotes.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Todos los archivos del proceso se procesaron y guardaron.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Carpeta de origen</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Carpeta de destino</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Exploración recursiva de carpetas</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Ajuste preestablecido</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Guardar como</translation>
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
        <translation>JPEG, máxima calidad</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, alta calidad</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, calidad media</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profundidad de bits original</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profundidad de bits original</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nombre de carpeta de origen no válido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nombre de carpeta de destino no válido</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Procesamiento por lotes</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>3 de 10 procesados</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Tiempo restante:</translation>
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
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>El proceso se cancelará. ¿Está seguro?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Proceso cancelado, esperando el final...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>Archivos existentes que los resultados reemplazarían: %1. ¿Reemplazarlos?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opciones de corrección automática del color</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmos</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Mejorar el contraste monocromático</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Mejorar el contraste por canal</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colores de destino &amp;&amp; recorte</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Recorte de sombras</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Recorte de luces</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Guardar como predeterminado</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Niveles</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Ajuste preestablecido</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Niveles de entrada</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Niveles de salida</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Automático</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolución</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Copias</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientación</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Configurar página</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Restablecer márgenes</translation>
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
        <translation>Ancho</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Alto</translation>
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
        <translation>pulgadas</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajustar a la página</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Marco</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Póster</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copias por página</translation>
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
        <translation>Espaciado</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Márgenes de pegado</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Números de página</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Líneas de corte</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Propiedades...</translation>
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
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>No se encontró ninguna impresora</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>La impresora %1 ya no está disponible.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>No se pudo abrir la impresora %1.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>No se pudo imprimir en %1: %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>El archivo que había se conserva tal como estaba.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>No es un archivo normal.</translation>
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
        <translation>pulgadas</translation>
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
        <translation>pulg.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Fondo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transición</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Relleno de forma</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Haga clic en el cuadro de color para abrir el cuadro de diálogo Seleccionar color.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramado</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Alinear con capa</translation>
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
        <translation>Rotar</translation>
    </message>
    <message>
        <source> º</source>
        <translation> º</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacidad</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Suavizado</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Anchura</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Ajuste preestablecido</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Fijar puntos</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Lápiz</translation>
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
        <translation>Opciones...</translation>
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
        <translation>Rojos</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Amarillos</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdes</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cianes</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Azules</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tono</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturación</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosidad</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>El archivo de ajustes %1 no es un archivo normal y no se ha leído. El programa usa los ajustes predeterminados y deja el archivo como está; los cambios que haga ahora no se guardarán.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>El archivo de ajustes %1 supera los %2 MB, mucho más que cualquiera que escriba el programa, y no se ha leído. El programa usa los ajustes predeterminados y deja el archivo como está; los cambios que haga ahora no se guardarán.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>No se pudo leer el archivo de ajustes %1 (%2). El programa usa los ajustes predeterminados y deja el archivo como está; los cambios que haga ahora no se guardarán.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Ajustes no leídos</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Guardando los ajustes</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>El archivo de ajustes %1 aún no se puede escribir: quizá otro programa lo esté usando, o su carpeta no responde. Los ajustes se guardan en cuanto se pueda escribir; el programa espera hasta %2 segundos.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>Los últimos cambios aún no se han podido guardar: otro programa retuvo el archivo de ajustes %1 durante %2 segundos (%3). Los cambios hechos desde la última vez que se guardaron los ajustes, entre ellos el tamaño y la posición de la ventana, no están en el archivo; el programa lo intenta una vez más al cerrarse, y el registro lo indica si también falla.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Los últimos cambios no se han podido guardar en el archivo de ajustes %1; el registro indica el motivo. Los cambios hechos desde la última vez que se guardaron los ajustes, entre ellos el tamaño y la posición de la ventana, se pierden.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Los últimos cambios no se han podido guardar: la carpeta del archivo de ajustes %1 no respondió durante %2 segundos (una carpeta de red u otra carpeta montada que se ha bloqueado). Los cambios hechos desde la última vez que se guardaron los ajustes, entre ellos el tamaño y la posición de la ventana, se pierden.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Ajustes no guardados</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>un proceso que su archivo de bloqueo no nombra</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>proceso %1 (%2) en %3</translation>
    </message>
</context>
</TS>