<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="it">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Colora</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrasto</translation>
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
        <translation>Levigatura</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Luminosità/Contrasto</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tonalità/Saturazione</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Bilanciamento colore</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>Angolo</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;Angolo&lt;/b&gt;&lt;br/&gt;Imposta l'inclinazione della linea lungo la quale l'effetto si estende sull'immagine. Con 0 e 180 la sfocatura è orizzontale, con 90 verticale.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Distanza&lt;/b&gt;&lt;br/&gt;Definisce l'estensione dell'effetto in pixel (attorno a ogni punto dell'immagine).</translation>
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
        <translation>Imposta il centro</translation>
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
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Collega le intensità</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Intensità luci</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Intensità ombre</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Centro della sfocatura&lt;/b&gt;&lt;br/&gt;Per posizionarlo, attiva l'icona del mirino e fai clic sull'immagine o sposta l'indicatore bianco. Le coordinate attuali compaiono nei campi X e Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Tipo di sfocatura&lt;/b&gt;&lt;br/&gt;Scegli il tipo: &lt;b&gt;Zoom&lt;/b&gt; (dal centro verso l'esterno) o &lt;b&gt;Rotazione&lt;/b&gt; (attorno al punto centrale).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Intensità luci&lt;/b&gt;&lt;br/&gt;Intensità della sfocatura nelle parti chiare dell'immagine.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Intensità ombre&lt;/b&gt;&lt;br/&gt;Intensità della sfocatura nelle parti scure dell'immagine.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Seleziona colore</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Un clic destro cancella il colore.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Sovrapposizione colore</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore corrente&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliere un colore nella finestra con un clic sinistro sul quadrato, dalla tavolozza dei colori o con lo strumento Contagocce dall’immagine.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Spostamento</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Generale</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Canali</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusione per luminosità</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Questo livello</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Livello sottostante</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Passa attraverso</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolvi</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normale</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Moltiplica</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Brucia colore</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Scolora</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Scherma colore</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Scherma lineare</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Sovrapponi</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Luce soffusa</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Luce intensa</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenza</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Esclusione</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Sottrai</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividi</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Carica immagine da file</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Apri un file immagine da elaborare</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Salva il risultato in un file</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Salva il risultato come file immagine</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Stampa il risultato</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Stampa il risultato</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Apri la guida del programma</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Informazioni sul programma</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Mostra la versione e il produttore del programma</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Applica il risultato all'immagine</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Applica l'effetto all'immagine e chiudi</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Modifica le impostazioni del programma</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Calcola l'effetto sull'intera immagine</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Annulla l'ultima modifica</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Ripeti la modifica appena annullata</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione batch</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Applica l'effetto a molti file in una volta</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Condividi</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Condividi il risultato online</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Livello %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copia</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppo %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selezione %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Area di lavoro non definita</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Area di lavoro in corso di modifica</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Non applicabile alla maschera</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Non applicabile ai canali attuali</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memoria insufficiente.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>Non è stato possibile calcolare l'effetto.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Elimina il predefinito personalizzato</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Salva il predefinito personalizzato</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annulla il salvataggio del predefinito personalizzato</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Spazio colore incompatibile</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Il nome «%1» è riservato</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>Impossibile salvare i predefiniti: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>La maschera del livello è bloccata</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>I dati colore del livello sono bloccati</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Il canale alfa del livello è bloccato</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Nessun livello selezionato</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>È selezionato più di un livello</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Il livello non contiene pixel</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Il livello non è accessibile</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Tutti i dati del livello sono bloccati</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Mano&lt;/b&gt;&lt;br&gt;Trascinare per spostare la vista; il doppio clic adatta l’immagine alla finestra.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Zoom&lt;/b&gt;&lt;br&gt;Fare clic per ingrandire, Alt+clic per ridurre; trascinare un riquadro per ingrandirlo.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Ritaglia&lt;/b&gt;&lt;br&gt;Ritaglia l'immagine secondo una cornice che disegni e regoli.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombra esterna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Smusso</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Rilievo inciso</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Rilievo</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacità ombra</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacità luci</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitudine</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondità</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Spostamento</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Conferma</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Ferma</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>%1 livello ritagliato viene scritto senza ritaglio</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>%1 livelli ritagliati vengono scritti senza ritaglio</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>densità e sfumatura della maschera di %1 livello non vengono conservate</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>densità e sfumatura della maschera di %1 livelli non vengono conservate</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Consultazione colore</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>la maschera vettoriale di %1 livello non viene conservata</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>le maschere vettoriali di %1 livelli non vengono conservate</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>gli effetti di livello di %1 livello non vengono conservati</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>gli effetti di livello di %1 livelli non vengono conservati</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>la foratura di %1 livello non viene conservata</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>la foratura di %1 livelli non viene conservata</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>%1 livello di riempimento senza pixel memorizzati viene letto come livello vuoto</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>%1 livelli di riempimento senza pixel memorizzati vengono letti come livelli vuoti</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>i campioni di un file a 32 bit fuori da 0..1 vengono limitati</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>gli inchiostri della bicromia non vengono conservati: il file viene letto in scala di grigi</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>%1 livello di regolazione diverso da Inverti non viene scritto</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>%1 livelli di regolazione diversi da Inverti non vengono scritti</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossibile aprire il file</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Errore</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Il file è accessibile solo in sequenza!</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memoria insufficiente.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>Questa dimensione dell'immagine non può essere salvata in un file JPEG.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compressione non supportata: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>Compressione non supportata!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossibile creare PsdFileStruct!</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>Il salvataggio dei file PSD non è ancora disponibile.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Errore CRC!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossibile creare JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossibile creare TiffFileStruct!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>File danneggiato!</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>I dati dell'immagine sono troncati!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>L'altezza dell'immagine è zero!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L'immagine è troppo grande!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La larghezza dell'immagine è zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondità di bit non valida!</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>Il profilo colore è troppo grande per un file JPEG.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondità di bit non supportata!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Spazio colore non supportato!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Predittore non supportato!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Formato di campione non supportato!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Rimuovi</translation>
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
        <translation>Nella cartella:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Cartella</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nome file</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Formato</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Salva con nome</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Apri</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Seleziona i file da aprire</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Seleziona il file da aprire</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rinomina</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Elimina</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Mostra i file &amp;nascosti</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nuova cartella</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Ordina</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attenzione! Dati persi:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Spazio colore</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondità di bit</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Informazioni Nuvra</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 esiste già.
Sostituirlo?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File non trovato.
Verificare che il nome del file sia corretto.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Immagini</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Immagini RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Mostra opzioni</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Nascondi opzioni</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annullato dall'utente</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato file non valido</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Eliminare davvero «%1»?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>Eliminare davvero i %1 elementi selezionati?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>«%1» non può essere spostato nel cestino e verrà eliminato definitivamente. Eliminarlo davvero?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>Eliminare davvero i %1 elementi selezionati? %2 di essi non possono essere spostati nel cestino e verranno eliminati definitivamente.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Impossibile eliminare:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>e altri %1</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>Questa è una cartella, non un file immagine.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>Questa è una pipe con nome, non un file immagine.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>Questo è un socket, non un file immagine.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>Questo è un dispositivo, non un file immagine.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Questo non è un file normale.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>Resta com'era; non è stato salvato nulla.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>Il file esistente %1 non è scrivibile</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>%1 di %2 record di livello è perso: i record finiscono a uno danneggiato</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>%1 di %2 record di livello sono persi: i record finiscono a uno danneggiato</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>i blocchi di %1 record di livello dopo uno danneggiato non vengono letti</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>i blocchi di %1 record di livello dopo uno danneggiato non vengono letti</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>%1 livello in un metodo di fusione non supportato viene letto come Normale</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>%1 livelli in metodi di fusione non supportati vengono letti come Normale</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>Gli intervalli di fusione per canale di %1 livello non vengono conservati</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>Gli intervalli di fusione per canale di %1 livelli non vengono conservati</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>Gli intervalli di fusione di %1 gruppo non vengono conservati</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>Gli intervalli di fusione di %1 gruppi non vengono conservati</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>Il riempimento di %1 livello viene letto come la sua opacità</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>Il riempimento di %1 livelli viene letto come la loro opacità</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>%1 livello di regolazione «%2» viene letto come livello vuoto</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>%1 livelli di regolazione «%2» vengono letti come livelli vuoti</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>%1 livello di riempimento pattern viene letto come livello vuoto</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>%1 livelli di riempimento pattern vengono letti come livelli vuoti</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curve</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Luminosità/Contrasto</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Tonalità/Saturazione</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Bilanciamento colore</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Bianco e nero</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Esposizione</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Vividezza</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Miscelatore canale</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Filtro fotografico</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Correzione colore selettiva</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Mappa sfumatura</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterizza</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Soglia</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>Le dimensioni dell'immagine non possono essere salvate in un file %1: contiene al massimo %2 pixel per lato.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>Le dimensioni dell'immagine non possono essere salvate in un file %1: contiene al massimo %2 pixel per lato; un file %3 ne contiene di più.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Un altro file ha preso il posto del file temporaneo prima che il salvataggio fosse terminato. Il file resta com’era; non è stato salvato nulla.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>File danneggiato: i suoi dati d'immagine compressi in ZIP non si possono decomprimere.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Il livello «%1» non può essere salvato in un file PSD: misura %2 x %3 pixel, e un file PSD contiene al massimo %4 pixel per lato; un file PSB ne contiene di più.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>La maschera del livello «%1» non può essere salvata in un file PSD: misura %2 x %3 pixel, e un file PSD contiene al massimo %4 pixel per lato; un file PSB ne contiene di più.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Anteprima in riquadro fisso</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Dopo</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Prima</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Bagliore interno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Luminosità</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombra interna</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Esegui</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Esegui</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Aiuto...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>Informazioni su NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci da</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Elaborazione batch...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Applica</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Apri...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Salva...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>S&amp;tampa...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>Sito web NUVRA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferenze...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aiuto</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Pagina iniziale di %1...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>Aiuto</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>Impossibile aprire l'aiuto in un browser.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Apri questa pagina in un browser:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Adatta immagine</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Fai clic o trascina nella miniatura per spostare la vista; cambia lo zoom con il campo, il cursore o i pulsanti.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigatore</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Riduci scala</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Aumenta scala</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>Filtro sconosciuto</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Errore nell'impostazione del filtro</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Sovrascrivere questo preset?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminare questo preset?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Condividi su %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Pubblicazione su %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparazione dell'immagine...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Premi «Accedi» per accedere a %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Si è verificato un errore!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connessione...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Descrizione:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Caricamento...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Immagine pubblicata. Premi «Mostra» per vederla</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Accesso eseguito come</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Chi può vederla:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Solo tu</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>I tuoi amici e la tua famiglia</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Solo tu (post privato)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Scegli il blog:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>Il servizio non è raggiungibile</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>Il servizio non ha risposto.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>Impossibile aprire il browser.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Apri questo indirizzo in un browser per accedere:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>Se non si è aperta nessuna finestra del browser, apri questo indirizzo in un browser:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>La richiesta era troppo grande.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Richiesta non valida.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Non trovato.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>Questo non è l'accesso che Lentiko sta aspettando.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>L'accesso non è stato completato. Puoi chiudere questa finestra.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">Accesso eseguito. Puoi chiudere questa finestra e tornare a Lentiko.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>L'accesso nel browser è terminato. Torna a Lentiko: lì vedrai se l'accesso è riuscito. Puoi chiudere questa finestra.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>Questo accesso è già terminato. Puoi chiudere questa finestra.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>Il servizio ha rifiutato l'accesso: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>nessun codice di autorizzazione</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>L'accesso non è stato completato entro %n minuto.</numerusform>
            <numerusform>L'accesso non è stato completato entro %n minuti.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>Impossibile caricare l'immagine</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>Impossibile ottenere un token di autenticazione</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>Impossibile ottenere un token di accesso</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>Impossibile ottenere un token di accesso</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>Impossibile leggere i dati dell'account</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>Impossibile leggere i dati dell'account</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>Impossibile leggere gli album</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>Impossibile leggere le pagine</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>Impossibile leggere gli album delle pagine</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Errore sconosciuto</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>Impossibile aprire la pagina di accesso</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>Impossibile creare la cartella</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>Impossibile creare la cartella</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>Impossibile leggere le cartelle</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>Impossibile leggere le cartelle</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>Impossibile creare l'album</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>Impossibile creare l'album</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>L'immagine è troppo grande per il servizio</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>Non è stato ricevuto alcun codice di autorizzazione</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>Nessun blog in cui pubblicare</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>Nessun blog disponibile</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>Nessun blog disponibile</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>Nessuna risposta dal servizio</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>Nessun album in cui caricare l'immagine</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>Impossibile leggere la risposta del servizio</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>Il servizio ha restituito un errore</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accesso negato</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>Impossibile verificare le autorizzazioni</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>Impossibile scambiare il codice di autorizzazione</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>Impossibile avviare il caricamento</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>Impossibile proseguire il caricamento</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>Impossibile completare il caricamento</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>Impossibile codificare l'immagine: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>Non c'è nessuna immagine da pubblicare.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>Nessun portachiavi trovato: l'accesso resta valido solo fino alla chiusura del programma.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Realizzato con </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Crea un link che chiunque può aprire</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Cartella di caricamento</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>Nuovo album visibile a: solo me</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>Nuovo album visibile a: amici</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>Nuovo album visibile a: tutti</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Scegli l'album:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Pubblica per conto di</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Il programma richiede l'accesso ai tuoi album fotografici e il permesso di caricare foto per tuo conto</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Chiunque può vedere il nuovo album</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Pubblicazione</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Prosegui nel browser</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copia</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nuovo album</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Includi posizione e dati della fotocamera</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Accedi</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Mostra</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Chiudi</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Apri una foto per iniziare.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Cerca in:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Indietro</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Avanti</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Cartella superiore</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Crea nuova cartella</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vista elenco</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Vista dettagli</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Vista miniature</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>ordina</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>File di tipo:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>Attenzione!</translation>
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
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Data modifica</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Proprietà immagine</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(nome non valido in UTF-8)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>Il nome di «%1» non è UTF-8 valido, quindi potrebbe indicare un altro file: qui non può essere aperto, rinominato, spostato né eliminato.</translation>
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
        <translation>File recenti</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferenze</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Lingua</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Scala dell’interfaccia</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Tema dell’interfaccia</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Scala iniziale:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adatta alla vista</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Troppo grande per questo schermo: l'interfaccia viene mostrata al %1.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Tratti:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Pannello dei suggerimenti</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sotto la finestra dell’immagine</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sotto il pannello delle impostazioni</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Nascondi</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Usa la finestra dei file del sistema</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Blocca il pannello di controllo</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Bagliore esterno</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Intervallo</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Estensione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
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
        <translation>Preset</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Elenco dei preset&lt;/b&gt;&lt;br/&gt;Scegli un insieme di parametri predefinito o salvato.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Salva preset&lt;/b&gt;&lt;br/&gt;Salva i parametri attuali con il nome digitato nell'elenco.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Elimina preset&lt;/b&gt;&lt;br/&gt;Elimina il preset salvato selezionato.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Ripristina preset&lt;/b&gt;&lt;br/&gt;Torna ai parametri del preset selezionato.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatico</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Nuova cartella</translation>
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
        <translation>%1 byte</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Non salvare</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Salva</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Salvare le modifiche?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Salvare le modifiche a %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Pollici</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimetri</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimetri</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punti</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Percentuale</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satinato</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Metodo di fusione</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverti</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanza</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Dimensione</translation>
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
        <translation>Passa tra schede e vista divisa</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Scambia le viste nella vista divisa</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Imposta il colore di sfondo della vista</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Comprimi (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverti l'ordine delle righe</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualità</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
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
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlacciato</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compressione</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Nessuna</translation>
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
        <translation>Suddivisione</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Intera</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>A strisce</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>A riquadri</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Righe per striscia</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Larghezza riquadro</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Altezza riquadro</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordine dei byte</translation>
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
        <translation>Ordine dei pixel</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interfoliato (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per canale (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opzioni</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Trasparenza</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profilo</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualità JPEG</translation>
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
        <translation>Esterno</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>Chiaro</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Scuro</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>Nuove guide</translation>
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
        <translation>Ritaglia</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Domanda, avviso o messaggio</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>tutti i tratti</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>solo tratti rossi</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>solo tratti blu</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Correzione della messa a fuoco</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Levigatura</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Sfocatura del colore</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Livello di dettaglio</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Nitidezza</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Rimuovi il rumore</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Fusione</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Scurisci</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Schiarisci</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preimpostazioni</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Dimensione della finestra di anteprima (pixel)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Levigatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro imposta il livello di levigatura. Più alto è il valore, più forte è l'effetto degli altri parametri.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sfocatura del colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro uniforma i colori eliminando frange e aloni. È particolarmente efficace insieme al parametro precedente.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Livello di dettaglio&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro rafforza i dettagli dell'immagine. Con valori alti può produrre rumore.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Nitidezza&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Il parametro cambia l'intensità dell'effetto di nitidezza.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rimuovi il rumore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Questa opzione riduce gli effetti collaterali che possono comparire nell'immagine (rumore digitale, grana, artefatti).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Scurisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se un pixel dell'originale è più chiaro che nel risultato (dopo la messa a fuoco), viene sostituito dal pixel più scuro. Più alto è il valore, più scuri sono i pixel.&lt;br&gt;Il risultato completo si vede con il valore 100 (se anche Schiarisci è 100), ma può comparire rumore. Con 0 il risultato coincide con l'originale (se anche Schiarisci è 0).</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Schiarisci&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Se un pixel dell'originale è più scuro che nel risultato (dopo la messa a fuoco), viene sostituito dal pixel più chiaro. Più alto è il valore, più chiari sono i pixel.&lt;br&gt;Il risultato completo si vede con il valore 100 (se anche Scurisci è 100), ma può comparire rumore. Con 0 il risultato coincide con l'originale (se anche Scurisci è 0).</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elenco delle preimpostazioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Nel campo &lt;b&gt;Preimpostazioni&lt;/b&gt; puoi salvare le impostazioni preferite per usarle in seguito. All'avvio il programma usa le ultime impostazioni utilizzate.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva preimpostazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva le impostazioni correnti come preimpostazione.&lt;br&gt;Digita il nome della nuova preimpostazione nel campo &lt;b&gt;Preimpostazioni&lt;/b&gt; e premi &lt;b&gt;Salva&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Elimina preimpostazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Elimina la preimpostazione selezionata.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripristina preimpostazione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripristina le impostazioni della preimpostazione corrente.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memoria insufficiente.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>Impossibile creare il documento</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>Tutte le immagini (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Opzioni di salvataggio</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Formato di file non valido</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Benvenuti in Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Aprite una foto con il pulsante Apri o trascinatela nella finestra. Scegliete una modalità: &lt;b&gt;Lentiko&lt;/b&gt; rende nitide le foto sfocate, &lt;b&gt;Tilt-Shift&lt;/b&gt; e &lt;b&gt;Sfocatura iride&lt;/b&gt; sfocano attorno a una fascia o a un’ellisse nitida, &lt;b&gt;Sfocatura di movimento&lt;/b&gt; e &lt;b&gt;Sfocatura radiale&lt;/b&gt; aggiungono movimento. Premete Esegui, poi salvate il risultato.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Tratti</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Esporta tratti</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Importa tratti</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>Nessun tratto da salvare</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>Impossibile aprire il file «%1»: il suo nome non è UTF-8 valido, quindi questo programma non può gestirlo. Rinomina il file e aprilo di nuovo.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>Le modifiche fatte con gli strumenti andranno perse!
Continuare?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importa preimpostazioni</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Esporta preimpostazioni</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importa preimpostazioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Importa un elenco di preimpostazioni da un file «.lentiko».</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Esporta preimpostazioni&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Esporta le preimpostazioni in un file «.lentiko».</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Carica tratti</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Carica tratti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Carica i tratti da un file «.lenstrokes».</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Salva tratti</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Salva tratti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Salva i tratti in un file «.lenstrokes».</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Mostra/nascondi tratti</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mostra/nascondi tratti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;I tratti nascosti agiscono comunque sul risultato.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annulla&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Annulla l’ultima operazione sui tratti.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Ripeti</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ripeti&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ripete l’ultima operazione sui tratti annullata.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rende nitide le foto sfocate e mette a fuoco dove volete.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Modalità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Scegliete una modalità di elaborazione.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Cancella:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modalità:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sfoca le zone segnate in rosso.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Sfocatura dello sfondo</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Opzioni dello strumento</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Dimensione&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La larghezza di una linea tracciata con lo strumento.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Dimensione</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Proteggi tratti rossi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Disegnando in blu le linee rosse restano intatte.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Proteggi tratti rossi</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Proteggi tratti blu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Disegnando in rosso le linee blu restano intatte.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Proteggi tratti blu</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacità&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Quanto intensamente agisce un tratto.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Carica</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Esci</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Tilt-Shift</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Sfocatura iride</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Sfocatura di movimento</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Sfocatura radiale</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rende nitide le immagini sfocate, per intero o dove segnato.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt-Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lascia una fascia nitida con sfocatura graduale verso i bordi.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sfocatura iride&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sfoca attorno a un’ellisse o a un rettangolo nitido.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sfocatura di movimento&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imita un movimento rettilineo della fotocamera.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sfocatura radiale&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sfoca attorno a un punto, come zoomando o ruotando.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Anteprima&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Attiva o disattiva l'area di anteprima rapida. Puoi trascinare il riquadro o disegnarlo di nuovo in qualsiasi punto dell'immagine per esaminare parti diverse della foto. La dimensione dell'area si cambia nelle &lt;b&gt;Preferenze&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Area di sfondo</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Area di messa a fuoco</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Area di sfondo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sulle aree che devono restare invariate: l'effetto non si applica sotto i tratti rossi.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Area di messa a fuoco&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sulle aree a cui applicare l'effetto: i tratti blu indicano dove si applica completamente.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Gomma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cancella i tratti. Fai clic destro sull'immagine per scegliere la dimensione e quali tratti cancellare.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Sovrascrivere questa preimpostazione?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminare questa preimpostazione?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>Anteprima</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Anteprima veloce</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Elaborazione completa</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Sfocatura</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Forma del bokeh</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Morbidezza</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Deformazione</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotazione</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preimpostazioni</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Salva</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Elimina</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Sovrascrivere questa preimpostazione?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Eliminare questa preimpostazione?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Anteprima veloce&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Questa opzione permette di provare le impostazioni su una copia ridotta dell'immagine originale.&lt;br&gt; L'elaborazione parte automaticamente nella parte visibile dell'immagine a ogni modifica di un parametro o dell'area dell'effetto.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Elaborazione completa&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L'immagine viene elaborata nelle dimensioni originali con i parametri scelti.&lt;br&gt; L'elaborazione parte automaticamente nella parte visibile dell'immagine a ogni modifica di un parametro o dell'area dell'effetto.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Sfocatura&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensità della sfocatura. Più alto è il valore, più forte è la sfocatura.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Forma del bokeh&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Tutti i punti luce della zona sfocata assumono la forma scelta.</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Morbidezza&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con il valore 0 i punti luce hanno la forma scelta. Più alto è il valore, più i loro bordi sono morbidi e sfocati. Abbassando il valore, il centro del punto luce si sfuma e diventa trasparente; al valore minimo resta visibile solo il contorno della forma.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Deformazione&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Con il valore 0 i punti luce sono poligoni. Più alto è il valore, più i lati si incurvano verso l'esterno fino a somigliare a un cerchio; più è basso, più rientrano e il poligono diventa una stella.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Rotazione&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Angolo di rotazione del poligono intorno al suo centro.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Elenco preimpostazioni&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Nel campo &lt;b&gt;Preimpostazioni&lt;/b&gt; puoi salvare le impostazioni preferite per riutilizzarle. All'avvio il programma usa le ultime impostazioni adoperate.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Salva preimpostazione&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Salva le impostazioni attuali come preimpostazione. &lt;br&gt;Scrivi il nome della nuova preimpostazione nel campo &lt;b&gt;Preimpostazioni&lt;/b&gt; e premi &lt;b&gt;Salva&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Elimina preimpostazione&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Elimina la preimpostazione selezionata.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Ripristina preimpostazione&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Ripristina i valori della preimpostazione attuale.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Area di sfocatura</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Area di sfocatura&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Posiziona, ruota e modella l'area che resta nitida; trascina le sue linee per regolare la transizione. Un clic destro regola la sfocatura.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Area di sfocatura</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Area in primo piano</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomma</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Area di sfocatura&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sulle aree da sfocare: i tratti rossi indicano dove si applica la sfocatura.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Area in primo piano&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dipingi sulle aree che devono restare nitide: i tratti blu tengono lontana la sfocatura.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Gomma&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cancella i tratti. Fai clic destro sull'immagine per scegliere la dimensione e quali tratti cancellare.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Proporzioni</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Dimensione fissa</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Ripristina</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Libero</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personalizzato</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Originale</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Pixel</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Pollice</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimetro</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Area esterna</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Ritaglia</translation>
    </message>
    <message>
        <source>max %1 x %2</source>
        <translation>max %1 x %2</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Area esterna</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Area esterna&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Copre l'immagine fuori dalla cornice di ritaglio con questo colore, perché risalti ciò che la cornice tiene.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacità:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Dimensione non valida per il ritaglio.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>L'area di ritaglio è fuori dall'immagine.</translation>
    </message>
</context>
<context>
    <name>PresetDlgClass</name>
    <message>
        <source>Import/Export</source>
        <translation>Importa/Esporta</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Stile:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Seleziona tutto</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Elimina tutto prima dell'importazione</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Se il nome del preset è già usato:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rinomina e aggiungi</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sostituisci</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importa</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Esporta</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Preset Lentiko</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome della cartella di origine non valido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome della cartella di destinazione non valido</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Nessun file di un tipo supportato</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Impossibile creare la cartella</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Scansione delle cartelle</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Elaborazione %1 di %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Tempo rimanente</translation>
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
        <translation>giorno/i</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>La cartella di destinazione si trova nell’albero della cartella di origine</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 è un collegamento simbolico; non vi si scrive nulla attraverso.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>Non è stato possibile elaborare questi file:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>Non è stato possibile elaborare l’immagine</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>Il formato non può salvare questa immagine</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>Non è stato scritto nulla: i risultati già presenti sono stati mantenuti e non c'era nessun altro file da elaborare.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>La cartella di destinazione %1 è stata rimossa durante l'elaborazione, che si è fermata lì.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>La cartella di destinazione %1 è stata spostata o sostituita durante l'elaborazione, che si è fermata lì. I risultati si trovano in %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>È il risultato di un’esecuzione precedente, creato da %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>Ha il nome del risultato di un’esecuzione precedente creato da %1, e il suo formato non conserva alcun segno che dica il contrario.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>Questi file sono stati tralasciati:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>Impossibile aprire la cartella «%1»: il suo nome non è UTF-8 valido, quindi questo programma non può gestirla. Rinomina la cartella ed esegui di nuovo l'elaborazione batch.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Ogni file dell'elaborazione è stato elaborato e salvato.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in batch</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Cartella di origine</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Cartella di destinazione</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Scansione ricorsiva delle cartelle</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preimpostazione</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Salva come</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Avvia</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, qualità massima</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, qualità alta</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, qualità media</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profondità di bit originale</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profondità di bit originale</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nome della cartella di origine non valido</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nome della cartella di destinazione non valido</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Elaborazione in batch</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>3 di 10 elaborati</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Tempo rimanente:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Preparazione...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attenzione</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Il processo verrà annullato. Sei sicuro?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Processo annullato, attendere la fine...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>File esistenti che i risultati sostituirebbero: %1. Sostituirli?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Opzioni di correzione automatica del colore</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algoritmi</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Migliora il contrasto monocromatico</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Migliora il contrasto per canale</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Colori di destinazione &amp;&amp; ritaglio</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Ritaglio ombre</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Ritaglio luci</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Salva come predefiniti</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Ripristina predefiniti</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Livelli</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Livelli di input</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Livelli di output</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>Modulo</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Stampa</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Risoluzione</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Copie</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientamento</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Verticale</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Orizzontale</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Imposta pagina</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Ripristina margini</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Altezza</translation>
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
        <translation>pollici</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Adatta alla pagina</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Cornice</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Colore di sfondo</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Pagina</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copie per pagina</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>In orizzontale</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>In verticale</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spaziatura</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pagine</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Margini di incollatura</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Numeri di pagina</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Linee di taglio</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Proprietà...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annulla</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 dpi</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Avviso</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Nessuna stampante trovata</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>La stampante %1 non è più disponibile.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>Impossibile aprire la stampante %1.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>Stampa in %1 non riuscita: %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>Il file già presente resta invariato.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Non è un file regolare.</translation>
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
        <translation>pollici</translation>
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
        <translation>poll.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posizione</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Sfondo</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transizione</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Riempimento forma</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Colore</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Colore&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Fare clic sul quadrato del colore per aprire la finestra di dialogo Seleziona colore.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Allinea al livello</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scala</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Ruota</translation>
    </message>
    <message>
        <source> º</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacità</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussatura</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Predefiniti</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Traccia</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Larghezza</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Predefinito</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Canale</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Imposta punti</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Matita</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smussa</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Opzioni...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Tutti</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rossi</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gialli</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verdi</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Ciano</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blu</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magenta</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Tonalità</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturazione</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosità</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Il file delle impostazioni %1 non è un file normale e non è stato letto. Il programma usa le impostazioni predefinite e lascia il file com'è; le modifiche fatte ora non verranno conservate.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Il file delle impostazioni %1 supera %2 MB, molto più di qualsiasi file scritto dal programma, e non è stato letto. Il programma usa le impostazioni predefinite e lascia il file com'è; le modifiche fatte ora non verranno conservate.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Impossibile leggere il file delle impostazioni %1 (%2). Il programma usa le impostazioni predefinite e lascia il file com'è; le modifiche fatte ora non verranno conservate.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Impostazioni non lette</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Salvataggio delle impostazioni</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>Il file delle impostazioni %1 non può ancora essere scritto: forse un altro programma lo sta usando, oppure la sua cartella non risponde. Le impostazioni vengono salvate appena è possibile scriverlo; il programma attende fino a %2 secondi.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>Le ultime modifiche non sono ancora state salvate: un altro programma ha tenuto occupato il file delle impostazioni %1 per %2 secondi (%3). Le modifiche fatte dall'ultimo salvataggio delle impostazioni, tra cui dimensioni e posizione della finestra, non sono nel file; il programma riprova una volta alla chiusura, e il registro lo dice se anche questo non riesce.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Le ultime modifiche non sono state salvate nel file delle impostazioni %1; il registro ne dice il motivo. Le modifiche fatte dall'ultimo salvataggio delle impostazioni, tra cui dimensioni e posizione della finestra, sono perse.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Le ultime modifiche non sono state salvate: la cartella del file delle impostazioni %1 non ha risposto per %2 secondi (una cartella di rete o un'altra cartella montata che si è bloccata). Le modifiche fatte dall'ultimo salvataggio delle impostazioni, tra cui dimensioni e posizione della finestra, sono perse.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Impostazioni non salvate</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>un processo che il suo file di blocco non nomina</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>processo %1 (%2) su %3</translation>
    </message>
</context>
</TS>