<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Kolorieren</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Kontrast</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Stufenabstand</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Glättung</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Gradationskurven</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Helligkeit/Kontrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Farbton/Sättigung</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Farbbalance</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Tontrennung</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>Winkel</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanz</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;Winkel&lt;/b&gt;&lt;br/&gt;Legt den Neigungswinkel der Linie fest, entlang der sich der Effekt über das Bild ausdehnt. Bei 0 und 180 verläuft die Unschärfe waagerecht, bei 90 senkrecht.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Distanz&lt;/b&gt;&lt;br/&gt;Legt die Reichweite des Effekts in Pixeln fest (um jeden Bildpunkt herum).</translation>
    </message>
</context>
<context>
    <name>BlurRadial</name>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Set Center</source>
        <translation>Mitte setzen</translation>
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
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Stärken koppeln</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Stärke Hell</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Stärke Dunkel</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Mitte der Unschärfe&lt;/b&gt;&lt;br/&gt;Zum Setzen das Fadenkreuz-Symbol aktivieren und ins Bild klicken oder die weiße Markierung verschieben. Die aktuellen Koordinaten stehen in den Feldern X und Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Art der Unschärfe&lt;/b&gt;&lt;br/&gt;Wählen Sie die Art: &lt;b&gt;Zoom&lt;/b&gt; (von der Mitte nach außen) oder &lt;b&gt;Drehung&lt;/b&gt; (um den Mittelpunkt).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Stärke Hell&lt;/b&gt;&lt;br/&gt;Stärke der Unschärfe in den hellen Bildteilen.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Stärke Dunkel&lt;/b&gt;&lt;br/&gt;Stärke der Unschärfe in den dunklen Bildteilen.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Farbe auswählen</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Rechtsklick löscht die Farbe.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Farbüberlagerung</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Aktuelle Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie eine Farbe im Dialog per Linksklick auf das Feld, aus der Farbpalette oder mit der Pipette aus dem Bild.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Weichzeichnen</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Verschiebung</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mischmodus</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Kanäle</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Mischen nach Helligkeit</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Diese Ebene</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Darunterliegende Ebene</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Hindurchwirken</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Sprenkeln</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplizieren</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Farbig nachbelichten</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Negativ multiplizieren</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Farbig abwedeln</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear abwedeln</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Ineinanderkopieren</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Weiches Licht</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hartes Licht</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Differenz</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Ausschluss</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtrahieren</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Dividieren</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Bild aus Datei laden</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Eine Bilddatei zum Bearbeiten öffnen</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Ergebnis in Datei speichern</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Das Ergebnis als Bilddatei speichern</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Ergebnis drucken</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Das Ergebnis drucken</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Die Hilfe des Programms öffnen</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>Über das Programm</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Version und Hersteller des Programms anzeigen</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Ergebnis auf das Bild anwenden</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Den Effekt auf das Bild anwenden und schließen</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Die Einstellungen des Programms ändern</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Den Effekt für das ganze Bild berechnen</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Die letzte Änderung rückgängig machen</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Die eben rückgängig gemachte Änderung wiederholen</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Den Effekt auf viele Dateien auf einmal anwenden</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Teilen</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Das Ergebnis online teilen</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Ebene %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Kopie</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Gruppe %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Auswahl %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Kein Arbeitsbereich festgelegt</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Der Arbeitsbereich wird gerade geändert</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Nicht auf die Maske anwendbar</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Nicht auf die aktuellen Kanäle anwendbar</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Nicht genügend Speicher.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>Der Effekt konnte nicht berechnet werden.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Eigene</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Eigene Vorgabe löschen</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Eigene Vorgabe speichern</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Speichern der eigenen Vorgabe abbrechen</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Inkompatibler Farbraum</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Der Vorgabename „%1“ ist reserviert</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>Die Vorgaben konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Die Maske der Ebene ist gesperrt</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Die Farbdaten der Ebene sind gesperrt</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Der Alphakanal der Ebene ist gesperrt</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Keine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Mehr als eine Ebene ausgewählt</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Die Ebene enthält keine Pixeldaten</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Die Ebene ist nicht zugänglich</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Alle Daten der Ebene sind gesperrt</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Hand&lt;/b&gt;&lt;br&gt;Ziehen verschiebt die Ansicht; ein Doppelklick passt das Bild ins Fenster ein.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Zoom&lt;/b&gt;&lt;br&gt;Klicken vergrößert, Alt-Klick verkleinert; ein aufgezogener Rahmen wird eingepasst.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Zuschneiden&lt;/b&gt;&lt;br&gt;Schneidet das Bild auf einen Rahmen zu, den Sie aufziehen und anpassen.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Schlagschatten</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanz</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Abgeflachte Kante</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Tiefprägung</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Relief</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Deckkraft der Schatten</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Deckkraft der Lichter</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Tiefe</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Verschiebung</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Übernehmen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Anhalten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>%1 Schnittmaskenebene wird ohne Schnittmaske geschrieben</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>%1 Schnittmaskenebenen werden ohne Schnittmaske geschrieben</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>Maskendichte und weiche Kante von %1 Ebene bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>Maskendichte und weiche Kante von %1 Ebenen bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Farbton-Lookup</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>Vektormaske von %1 Ebene bleibt nicht erhalten</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>Vektormasken von %1 Ebenen bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>Ebeneneffekte von %1 Ebene bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>Ebeneneffekte von %1 Ebenen bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>Aussparung von %1 Ebene bleibt nicht erhalten</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>Aussparung von %1 Ebenen bleibt nicht erhalten</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>%1 Füllebene ohne gespeicherte Pixel wird als leere Ebene gelesen</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>%1 Füllebenen ohne gespeicherte Pixel werden als leere Ebenen gelesen</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>Werte einer 32-Bit-Datei außerhalb von 0..1 werden begrenzt</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>Duplex-Druckfarben bleiben nicht erhalten: die Datei wird als Graustufen gelesen</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>%1 Einstellungsebene außer Umkehren wird nicht geschrieben</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>%1 Einstellungsebenen außer Umkehren werden nicht geschrieben</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Die Datei kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Die Datei ist nur sequenziell lesbar!</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Nicht genügend Arbeitsspeicher.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>Diese Bildgröße kann nicht in einer JPEG-Datei gespeichert werden.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Nicht unterstützte Komprimierung: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>Nicht unterstützte Komprimierung!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>Das Speichern von PSD-Dateien ist noch nicht verfügbar.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC-Fehler!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct kann nicht angelegt werden!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Beschädigte Datei!</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>Die Bilddaten sind unvollständig!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Die Bildhöhe ist null!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Das Bild ist zu groß!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Die Bildbreite ist null!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Ungültige Bittiefe!</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>Das Farbprofil ist zu groß für eine JPEG-Datei.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Nicht unterstützte Bittiefe!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Nicht unterstützter Farbraum!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Nicht unterstützter Prädiktor!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Nicht unterstütztes Sample-Format!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Aufsteigend</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Absteigend</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Im Ordner:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Dateiname</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Sichern unter</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Zu öffnende Dateien auswählen</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Zu öffnende Datei auswählen</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Umbenennen</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Löschen</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>&amp;Versteckte Dateien anzeigen</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Neuer Ordner</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sortieren</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Achtung! Verlorene Daten:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profil</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Farbraum</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Bittiefe</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Nuvra-Informationen</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 ist bereits vorhanden.
Möchten Sie die Datei ersetzen?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Datei nicht gefunden.
Bitte prüfen Sie, ob der Dateiname richtig ist.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW-Bilder</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Optionen einblenden</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Optionen ausblenden</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Vom Benutzer abgebrochen</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Möchten Sie „%1“ wirklich löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>Möchten Sie die %1 ausgewählten Objekte wirklich löschen?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>„%1“ kann nicht in den Papierkorb verschoben werden und wird endgültig gelöscht. Möchten Sie es wirklich löschen?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>Möchten Sie die %1 ausgewählten Objekte wirklich löschen? %2 davon können nicht in den Papierkorb verschoben werden und werden endgültig gelöscht.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Folgendes konnte nicht gelöscht werden:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>und %1 weitere</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>Dies ist ein Ordner, keine Bilddatei.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>Dies ist eine benannte Pipe, keine Bilddatei.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>Dies ist ein Socket, keine Bilddatei.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>Dies ist ein Gerät, keine Bilddatei.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Dies ist keine gewöhnliche Datei.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>Das Ziel bleibt unverändert; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>Die vorhandene Datei %1 ist nicht beschreibbar</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>%1 von %2 Ebeneneinträgen geht verloren: die Einträge enden an einem beschädigten</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>%1 von %2 Ebeneneinträgen gehen verloren: die Einträge enden an einem beschädigten</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>die Blöcke von %1 Ebeneneintrag nach einem beschädigten werden nicht gelesen</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>die Blöcke von %1 Ebeneneinträgen nach einem beschädigten werden nicht gelesen</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>%1 Ebene in einem nicht unterstützten Füllmodus wird als Normal gelesen</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>%1 Ebenen in nicht unterstützten Füllmodi werden als Normal gelesen</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>Die Farbbereiche einzelner Kanäle von %1 Ebene bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>Die Farbbereiche einzelner Kanäle von %1 Ebenen bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>Die Farbbereiche von %1 Gruppe bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>Die Farbbereiche von %1 Gruppen bleiben nicht erhalten</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>Die Flächendeckkraft von %1 Ebene wird als ihre Deckkraft gelesen</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>Die Flächendeckkraft von %1 Ebenen wird als ihre Deckkraft gelesen</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>%1 Einstellungsebene „%2“ wird als leere Ebene gelesen</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>%1 Einstellungsebenen „%2“ werden als leere Ebenen gelesen</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>%1 Musterfüllebene wird als leere Ebene gelesen</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>%1 Musterfüllebenen werden als leere Ebenen gelesen</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Gradationskurven</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Helligkeit/Kontrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Farbton/Sättigung</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Farbbalance</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Schwarzweiß</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Belichtung</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Dynamik</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Kanalmixer</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Fotofilter</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Selektive Farbkorrektur</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Verlaufsumsetzung</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Tontrennung</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Schwellenwert</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>Die Bildgröße kann nicht in einer %1-Datei gespeichert werden: sie fasst höchstens %2 Pixel je Seite.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>Die Bildgröße kann nicht in einer %1-Datei gespeichert werden: sie fasst höchstens %2 Pixel je Seite; eine %3-Datei fasst mehr.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Eine andere Datei hat den Platz der temporären Datei eingenommen, bevor das Speichern abgeschlossen war. Die Datei bleibt, wie sie war; es wurde nichts gespeichert.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>Beschädigte Datei: ihre ZIP-komprimierten Bilddaten lassen sich nicht entpacken.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Die Ebene „%1“ kann nicht in einer PSD-Datei gespeichert werden: sie misst %2 x %3 Pixel, und eine PSD-Datei fasst höchstens %4 Pixel je Seite; eine PSB-Datei fasst mehr.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Die Maske der Ebene „%1“ kann nicht in einer PSD-Datei gespeichert werden: sie misst %2 x %3 Pixel, und eine PSD-Datei fasst höchstens %4 Pixel je Seite; eine PSB-Datei fasst mehr.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Vorschau in festem Rahmen</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standardwerte</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Nachher</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Vorher</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Schein nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Helligkeit</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Schatten nach innen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanz</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ausführen</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Ausführen</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Hilfe...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>Über NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden:</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Stapelverarbeitung...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>Ö&amp;ffnen...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Speichern...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Drucken...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>NUVRA-Website</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Einstellungen...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Startseite von %1...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Datei</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>Die Hilfe konnte nicht in einem Browser geöffnet werden.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Öffnen Sie diese Seite in einem Browser:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Bild einpassen</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Klicken oder ziehen Sie in der Miniatur, um die Ansicht zu verschieben; den Zoom ändern Sie mit dem Feld, dem Regler oder den Schaltflächen.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Vergrößern</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>Unbekannter Filter</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Fehler beim Einstellen des Filters</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Diese Vorgabe überschreiben?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Diese Vorgabe löschen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Auf %1 teilen</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Auf %1 veröffentlichen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Bild wird vorbereitet...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Klicken Sie auf „Anmelden“, um sich bei %1 anzumelden</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Ein Fehler ist aufgetreten!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Verbindung wird hergestellt...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Wird hochgeladen...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Bild veröffentlicht. Klicken Sie auf „Anzeigen“, um es anzusehen</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Angemeldet als</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Wer es sehen darf:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Nur Sie</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>Ihre Freunde und Familie</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Nur Sie (privater Beitrag)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Blog auswählen:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>Der Dienst ist nicht erreichbar</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>Der Dienst hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>Ihr Browser konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Öffnen Sie diese Adresse in einem Browser, um sich anzumelden:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>Falls sich kein Browserfenster geöffnet hat, öffnen Sie diese Adresse in einem Browser:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>Die Anfrage war zu groß.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Ungültige Anfrage.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Nicht gefunden.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>Dies ist nicht die Anmeldung, auf die Lentiko wartet.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>Die Anmeldung wurde nicht abgeschlossen. Sie können dieses Fenster schließen.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">Sie sind angemeldet. Sie können dieses Fenster schließen und zu Lentiko zurückkehren.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>Die Anmeldung im Browser ist abgeschlossen. Kehren Sie zu Lentiko zurück: Dort sehen Sie, ob die Anmeldung gelungen ist. Sie können dieses Fenster schließen.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>Diese Anmeldung ist bereits beendet. Sie können dieses Fenster schließen.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>Der Dienst hat die Anmeldung abgelehnt: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>kein Autorisierungscode</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>Die Anmeldung wurde nicht innerhalb von %n Minute abgeschlossen.</numerusform>
            <numerusform>Die Anmeldung wurde nicht innerhalb von %n Minuten abgeschlossen.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>Das Bild kann nicht hochgeladen werden</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>Kein Anmeldetoken erhalten</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>Kein Zugriffstoken erhalten</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>Kein Zugriffstoken erhalten</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>Die Kontodaten können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>Die Kontodaten können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>Die Alben können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>Die Seiten können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>Die Alben der Seiten können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unbekannter Fehler</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>Die Anmeldeseite kann nicht geöffnet werden</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>Der Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>Der Ordner kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>Die Ordner können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>Die Ordner können nicht gelesen werden</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>Das Album kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>Das Album kann nicht angelegt werden</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>Das Bild ist für den Dienst zu groß</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>Es kam kein Autorisierungscode zurück</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>Es gibt kein Blog, in dem Sie veröffentlichen können</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>Keine Blogs verfügbar</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>Keine Blogs verfügbar</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>Keine Antwort vom Dienst</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>Kein Album zum Hochladen</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>Die Antwort des Dienstes ist unlesbar</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>Der Dienst hat einen Fehler gemeldet</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>Die Berechtigungen können nicht geprüft werden</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>Der Autorisierungscode kann nicht eingelöst werden</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>Das Hochladen kann nicht beginnen</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>Das Hochladen kann nicht fortgesetzt werden</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>Das Hochladen kann nicht abgeschlossen werden</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>Das Bild konnte nicht codiert werden: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>Es gibt kein Bild zum Veröffentlichen.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>Kein Schlüsselbund gefunden: Sie bleiben nur bis zum Programmende angemeldet.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Erstellt mit </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Einen Link erstellen, den jeder öffnen kann</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Ordner zum Hochladen</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>Neues Album sichtbar für: nur mich</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>Neues Album sichtbar für: Freunde</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>Neues Album sichtbar für: alle</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Album auswählen:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Veröffentlichen im Namen von</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Das Programm braucht Zugriff auf Ihre Fotoalben und die Erlaubnis, in Ihrem Namen Fotos hochzuladen</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Jeder kann das neue Album sehen</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Veröffentlichen</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Fahren Sie in Ihrem Browser fort</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Kopieren</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Abmelden</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Neues Album</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Standort und Kameradaten mitsenden</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Anmelden</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Hochladen</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Anzeigen</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Öffnen Sie ein Foto, um zu beginnen.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Suchen in:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Vorwärts</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Übergeordneter Ordner</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Neuen Ordner erstellen</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Listenansicht</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detailansicht</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Miniaturansicht</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>sortieren</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Dateityp:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>Achtung!</translation>
    </message>
</context>
<context>
    <name>NuvraFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Art</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Änderungsdatum</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Bildeigenschaften</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(Name ist kein gültiges UTF-8)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>Der Name von „%1“ ist kein gültiges UTF-8 und könnte daher für eine andere Datei stehen: Sie kann hier weder geöffnet noch umbenannt, verschoben oder gelöscht werden.</translation>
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
        <translation>Zuletzt verwendete Dateien</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Skalierung der Oberfläche</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Design der Oberfläche</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Anfangsgröße:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>In Ansicht einpassen</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Zu groß für diesen Bildschirm: Die Oberfläche wird mit %1 angezeigt.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Striche:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hinweisfeld</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Unter dem Bildfenster</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Unter dem Einstellungsfeld</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Ausblenden</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Dateidialog des Systems verwenden</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Bedienleiste fixieren</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Schein nach außen</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Bereich</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Überfüllen</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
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
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Vorgabenliste&lt;/b&gt;&lt;br/&gt;Wählen Sie eine eingebaute oder gespeicherte Parametergruppe.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Vorgabe speichern&lt;/b&gt;&lt;br/&gt;Speichert die aktuellen Parameter unter dem in der Liste eingegebenen Namen.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Vorgabe löschen&lt;/b&gt;&lt;br/&gt;Löscht die ausgewählte gespeicherte Vorgabe.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Vorgabe zurücksetzen&lt;/b&gt;&lt;br/&gt;Kehrt zu den Parametern der ausgewählten Vorgabe zurück.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatisch</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Neuer Ordner</translation>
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
        <translation>%1 Byte</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Nicht speichern</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Möchten Sie die Änderungen speichern?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Möchten Sie die Änderungen an %1 speichern?</translation>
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
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeter</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Punkt</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Pica</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Glanz</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Füllmethode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Umkehren</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distanz</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Größe</translation>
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
        <translation>Zwischen Registern und geteilter Ansicht wechseln</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Die Ansichten in der geteilten Ansicht tauschen</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Die Hintergrundfarbe der Ansicht festlegen</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Komprimieren (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Zeilenfolge umkehren</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Qualität</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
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
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Zeilensprung</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Komprimierung</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Keine</translation>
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
        <translation>Aufteilung</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Ganz</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>In Streifen</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>In Kacheln</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Zeilen pro Streifen</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Kachelbreite</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Kachelhöhe</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Bytereihenfolge</translation>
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
        <translation>Pixelreihenfolge</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Verschachtelt (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Pro Kanal (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparenz</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Ebenen</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG-Qualität</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Innen</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Mitte</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Außen</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>Hell</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dunkel</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>Neue Hilfslinien</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Hand</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Zuschneiden</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Hinweis</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Frage, Warnung oder Meldung</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>alle Striche</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>nur rote Striche</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>nur blaue Striche</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Schärfekorrektur</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Farbweichzeichnung</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Detailgrad</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Schärfe</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Rauschen entfernen</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Überblendung</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Abdunkeln</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Aufhellen</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Größe des Vorschaufensters (Pixel)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Glättung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter legt den Grad der Glättung fest. Je höher sein Wert, desto stärker wirken die übrigen Parameter.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Farbweichzeichnung&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter gleicht die Farben einander an und entfernt so Farbsäume und Lichthöfe. Besonders wirksam ist er zusammen mit dem vorigen Parameter.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Detailgrad&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter verstärkt die Details im Bild. Bei hohen Werten kann er Rauschen erzeugen.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Schärfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Der Parameter ändert die Stärke der Schärfung.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rauschen entfernen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Diese Option verringert Nebenwirkungen, die im Bild entstehen können (digitales Rauschen, Körnung, Artefakte).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Abdunkeln&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist ein Pixel im Original heller als im Ergebnis (nach der Schärfung), wird es durch das dunklere Pixel ersetzt. Je höher der Wert, desto dunkler die Pixel.&lt;br&gt;Das volle Ergebnis der Schärfung zeigt der Wert 100 (wenn auch Aufhellen 100 ist); dabei kann Rauschen entstehen. Beim Wert 0 gleicht das Ergebnis dem Original (wenn auch Aufhellen 0 ist).</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aufhellen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ist ein Pixel im Original dunkler als im Ergebnis (nach der Schärfung), wird es durch das hellere Pixel ersetzt. Je höher der Wert, desto heller die Pixel.&lt;br&gt;Das volle Ergebnis der Schärfung zeigt der Wert 100 (wenn auch Abdunkeln 100 ist); dabei kann Rauschen entstehen. Beim Wert 0 gleicht das Ergebnis dem Original (wenn auch Abdunkeln 0 ist).</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabenliste&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Im Feld &lt;b&gt;Vorgaben&lt;/b&gt; können Sie bevorzugte Einstellungen als Vorgabe speichern, um sie später wieder zu verwenden. Beim Start verwendet das Programm die zuletzt benutzten Einstellungen.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die aktuellen Einstellungen als Vorgabe.&lt;br&gt;Geben Sie dazu den Namen der neuen Vorgabe im Feld &lt;b&gt;Vorgaben&lt;/b&gt; ein und klicken Sie auf &lt;b&gt;Speichern&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe löschen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht die ausgewählte Vorgabe.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgabe zurücksetzen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Stellt die Einstellungen der aktuellen Vorgabe wieder her.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Nicht genügend Speicher.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>Dokument kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>Alle Bilder (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Speicheroptionen</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Ungültiges Dateiformat</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Willkommen bei Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Öffnen Sie ein Foto mit der Schaltfläche „Öffnen“ oder ziehen Sie es auf das Fenster. Wählen Sie einen Modus: &lt;b&gt;Lentiko&lt;/b&gt; schärft unscharfe Fotos, &lt;b&gt;Tilt-Shift&lt;/b&gt; und &lt;b&gt;Iris-Weichzeichner&lt;/b&gt; zeichnen um einen scharfen Streifen oder eine Ellipse weich, &lt;b&gt;Bewegungsunschärfe&lt;/b&gt; und &lt;b&gt;Radiale Unschärfe&lt;/b&gt; fügen Bewegung hinzu. Klicken Sie auf „Ausführen“ und speichern Sie das Ergebnis.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Striche</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Striche exportieren</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Striche importieren</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>Keine Striche zum Speichern</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>Die Datei „%1“ kann nicht geöffnet werden: Ihr Name ist kein gültiges UTF-8, deshalb kann dieses Programm sie nicht führen. Benennen Sie die Datei um und öffnen Sie sie erneut.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>Die mit den Werkzeugen gemachten Änderungen gehen verloren!
Fortfahren?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Vorgaben importieren</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Vorgaben exportieren</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgaben importieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Importiert eine Vorgabenliste aus einer Datei mit der Endung „.lentiko“.</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorgaben exportieren&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exportiert Vorgaben in eine Datei mit der Endung „.lentiko“.</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Striche laden</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Striche laden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lädt Striche aus einer „.lenstrokes“-Datei.</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Striche speichern</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Striche speichern&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Speichert die Striche in einer „.lenstrokes“-Datei.</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Striche ein-/ausblenden</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Striche ein-/ausblenden&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ausgeblendete Striche wirken weiter auf das Ergebnis.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rückgängig&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Macht den letzten Strichvorgang rückgängig.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Wiederholen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Stellt den zuletzt rückgängig gemachten Strichvorgang wieder her.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schärft unscharfe Fotos und setzt den Fokus, wohin Sie wollen.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Modus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wählen Sie einen Bearbeitungsmodus.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Radieren:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modus:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Unschärfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet die rot markierten Bereiche weich.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Hintergrundunschärfe</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Unschärfe</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Werkzeugoptionen</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Größe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Die Breite einer mit dem Werkzeug gezogenen Linie.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Größe</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rote Striche schützen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Beim Zeichnen in Blau bleiben rote Linien unberührt.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Rote Striche schützen</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Blaue Striche schützen&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Beim Zeichnen in Rot bleiben blaue Linien unberührt.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Blaue Striche schützen</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Deckkraft&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Wie stark ein Strich wirkt.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Tilt-Shift</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Iris-Weichzeichner</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Bewegungsunschärfe</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Radiale Unschärfe</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schärft unscharfe Bilder ganz oder in markierten Bereichen.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt-Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Lässt einen scharfen Streifen mit zunehmender Unschärfe zu den Rändern.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Iris-Weichzeichner&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet um eine scharfe Ellipse oder ein scharfes Rechteck weich.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bewegungsunschärfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ahmt eine geradlinige Kamerabewegung nach.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Radiale Unschärfe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Zeichnet um einen Punkt weich, wie beim Zoomen oder Drehen.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vorschau&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Schaltet den Schnellvorschaubereich ein und aus. Sie können den Rahmen verschieben oder an beliebiger Stelle neu aufziehen und so verschiedene Teile des Fotos prüfen. Die Größe des Bereichs ändern Sie in den &lt;b&gt;Einstellungen&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Hintergrundbereich</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Fokusbereich</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Radiergummi</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Hintergrundbereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Bereiche, die unverändert bleiben sollen: Unter roten Strichen wirkt der Effekt nicht.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Fokusbereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Bereiche, auf die der Effekt wirken soll: Blaue Striche markieren, wo er voll wirkt.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Radiergummi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht Striche. Ein Rechtsklick auf das Bild wählt die Größe und welche Striche gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Diese Vorgabe überschreiben?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Diese Vorgabe löschen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Schnelle Vorschau</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Volle Berechnung</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Unschärfe</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Bokeh-Form</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Weichheit</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Verformung</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Drehung</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Vorgaben</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Speichern</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Löschen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Diese Vorgabe überschreiben?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Diese Vorgabe löschen?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Schnelle Vorschau&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Mit dieser Option probieren Sie die Einstellungen an einer verkleinerten Kopie des Bildes aus.&lt;br&gt; Die Berechnung startet bei jeder Änderung eines Parameters oder des Wirkungsbereichs automatisch im sichtbaren Bildausschnitt.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Volle Berechnung&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Das Bild wird in Originalgröße mit den gewählten Parametern berechnet.&lt;br&gt; Die Berechnung startet bei jeder Änderung eines Parameters oder des Wirkungsbereichs automatisch im sichtbaren Bildausschnitt.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Unschärfe&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Stärke der Unschärfe. Je höher der Wert, desto stärker die Unschärfe.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Bokeh-Form&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Alle Lichtpunkte im unscharfen Bereich nehmen die gewählte Form an.</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Weichheit&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Beim Wert 0 haben die Lichtpunkte genau die gewählte Form. Höhere Werte machen ihre Ränder weicher und unschärfer. Niedrigere Werte lassen die Mitte der Lichtpunkte verschwimmen und durchsichtiger werden; beim kleinsten Wert bleibt nur der Umriss der Form sichtbar.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Verformung&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Beim Wert 0 sind die Lichtpunkte Vielecke. Höhere Werte wölben die Seiten nach außen, bis die Form einem Kreis gleicht; niedrigere Werte ziehen die Seiten nach innen und machen aus dem Vieleck einen Stern.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Drehung&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Der Winkel, um den das Vieleck um seine Mitte gedreht wird.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Vorgabenliste&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Im Feld &lt;b&gt;Vorgaben&lt;/b&gt; speichern Sie bevorzugte Einstellungen, um sie später wieder zu verwenden. Beim Start verwendet das Programm die zuletzt benutzten Einstellungen.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Vorgabe speichern&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Speichert die aktuellen Einstellungen als Vorgabe. &lt;br&gt;Geben Sie dazu den Namen der neuen Vorgabe im Feld &lt;b&gt;Vorgaben&lt;/b&gt; ein und klicken Sie auf &lt;b&gt;Speichern&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Vorgabe löschen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Löscht die gewählte Vorgabe.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Vorgabe zurücksetzen&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Stellt die Werte der aktuellen Vorgabe wieder her.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Unschärfebereich</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Unschärfebereich&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Platzieren, drehen und formen Sie den scharf bleibenden Bereich; ziehen Sie seine Linien, um den Übergang einzustellen. Ein Rechtsklick stellt die Unschärfe ein.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Unschärfebereich</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Vordergrundbereich</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Radiergummi</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Unschärfebereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Bereiche, die unscharf werden sollen: Rote Striche markieren, wo die Unschärfe wirkt.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Vordergrundbereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Malen Sie über die Bereiche, die scharf bleiben sollen: Blaue Striche halten die Unschärfe fern.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Radiergummi&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Löscht Striche. Ein Rechtsklick auf das Bild wählt die Größe und welche Striche gelöscht werden.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Verhältnis</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Feste Größe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Frei</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Benutzerdefiniert</translation>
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
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Zentimeter</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Außenbereich</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Zuschneiden</translation>
    </message>
    <message>
        <source>max %1 x %2</source>
        <translation>max. %1 x %2</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Außenbereich</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Außenbereich&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Deckt das Bild außerhalb des Zuschnittrahmens mit dieser Farbe ab, damit sich abhebt, was der Rahmen behält.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Deckkraft:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Ungültige Größe für das Zuschneiden.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Der Zuschnitt liegt außerhalb des Bildes.</translation>
    </message>
</context>
<context>
    <name>PresetDlgClass</name>
    <message>
        <source>Import/Export</source>
        <translation>Import/Export</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Stil:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Vor dem Import alle löschen</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Wenn der Vorgabename schon vergeben ist:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Umbenennen und hinzufügen</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Ersetzen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importieren</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Lentiko-Vorgabe</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Ungültiger Name des Quellordners</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Ungültiger Name des Zielordners</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Keine Dateien unterstützter Typen vorhanden</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Ordner kann nicht erstellt werden</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Ordner werden durchsucht</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Verarbeitung %1 von %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Verbleibende Zeit</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>Sek.</translation>
    </message>
    <message>
        <source>min</source>
        <translation>Min.</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>Std.</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>Tag(e)</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>Der Zielordner liegt innerhalb des Quellordnerbaums</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 ist eine symbolische Verknüpfung; durch sie wird nichts geschrieben.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>Diese Dateien konnten nicht verarbeitet werden:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>Das Bild konnte nicht verarbeitet werden</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>Das Format kann dieses Bild nicht speichern</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>Es wurde nichts geschrieben: Die bereits vorhandenen Ergebnisse wurden behalten, und keine andere Datei war zu verarbeiten.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>Der Zielordner %1 wurde während des Durchlaufs entfernt; der Durchlauf endete dort.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>Der Zielordner %1 wurde während des Durchlaufs verschoben oder ersetzt; der Durchlauf endete dort. Die Ergebnisse befinden sich in %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>Es ist das Ergebnis eines früheren Laufs, erstellt aus %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>Sie ist benannt wie das Ergebnis eines früheren Laufs aus %1, und ihr Format enthält keine Kennzeichnung, die etwas anderes zeigen würde.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>Diese Dateien wurden ausgelassen:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>Der Ordner „%1“ kann nicht geöffnet werden: Sein Name ist kein gültiges UTF-8, deshalb kann dieses Programm ihn nicht führen. Benennen Sie den Ordner um und starten Sie die Stapelverarbeitung erneut.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Jede Datei des Durchlaufs wurde verarbeitet und gespeichert.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Quellordner</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Speichern als</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Starten</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, beste Qualität</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, hohe Qualität</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, mittlere Qualität</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, ursprüngliche Bittiefe</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, ursprüngliche Bittiefe</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Ungültiger Name des Quellordners</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Ungültiger Name des Zielordners</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Stapelverarbeitung</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>3 von 10 verarbeitet</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Verbleibende Zeit:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Vorbereitung...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Achtung</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Der Vorgang wird abgebrochen. Sind Sie sicher?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Vorgang abgebrochen, bitte warten...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>Vorhandene Dateien, die ersetzt würden: %1. Ersetzen?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Optionen für automatische Farbkorrektur</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithmen</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Monochromatischen Kontrast verbessern</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Kontrast kanalweise verbessern</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Zielfarben &amp;&amp; Beschneiden</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Tiefen beschneiden</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Lichter beschneiden</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Als Standard speichern</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Standard wiederherstellen</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Tonwertkorrektur</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Tonwertspreizung</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Tonwertumfang</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>Formular</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Auflösung</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Exemplare</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ausrichtung</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Hochformat</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Querformat</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Seite einrichten</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Ränder zurücksetzen</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Maßstab</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Höhe</translation>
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
        <translation>Zoll</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>An Seite anpassen</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Rahmen</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Seite</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Kopien pro Seite</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Waagerecht</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Senkrecht</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Abstand</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Kleberänder</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Seitennummern</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Schnittlinien</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Eigenschaften...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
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
        <translation>Warnung</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Kein Drucker gefunden</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>Der Drucker %1 ist nicht mehr verfügbar.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>Der Drucker %1 konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>Drucken in %1 fehlgeschlagen: %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>Die bisherige Datei bleibt unverändert erhalten.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Dies ist keine reguläre Datei.</translation>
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
        <translation>Zoll</translation>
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
        <translation>Zoll</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Übergang</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Formfüllung</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Farbe</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Farbe&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Klicken Sie auf das Farbfeld, um das Dialogfeld „Farbe auswählen“ zu öffnen.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>An Ebene ausrichten</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalierung</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source> º</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Deckkraft</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glättung</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standard</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Kontur</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Breite</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Vorgabe</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Punkte setzen</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Freihand</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Glätten</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rottöne</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Gelbtöne</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Grüntöne</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyantöne</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blautöne</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentatöne</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Farbton</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Sättigung</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Helligkeit</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Die Einstellungsdatei %1 ist keine reguläre Datei und wurde nicht gelesen. Das Programm läuft mit den Standardeinstellungen und lässt die Datei unverändert; jetzt vorgenommene Änderungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Die Einstellungsdatei %1 ist größer als %2 MB, weit größer als jede, die das Programm schreibt, und wurde nicht gelesen. Das Programm läuft mit den Standardeinstellungen und lässt die Datei unverändert; jetzt vorgenommene Änderungen werden nicht gespeichert.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Die Einstellungsdatei %1 konnte nicht gelesen werden (%2). Das Programm läuft mit den Standardeinstellungen und lässt die Datei unverändert; jetzt vorgenommene Änderungen werden nicht gespeichert.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Einstellungen nicht gelesen</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Einstellungen werden gespeichert</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>Die Einstellungsdatei %1 kann noch nicht geschrieben werden: Ein anderes Programm verwendet sie vielleicht, oder ihr Ordner antwortet nicht. Die Einstellungen werden gespeichert, sobald sie geschrieben werden kann; das Programm wartet bis zu %2 Sekunden.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>Die letzten Änderungen konnten noch nicht gespeichert werden: Ein anderes Programm hielt die Einstellungsdatei %1 %2 Sekunden lang belegt (%3). Die Änderungen seit dem letzten Speichern der Einstellungen, darunter Größe und Lage des Fensters, stehen nicht in der Datei; das Programm versucht es beim Beenden noch einmal, und das Protokoll sagt es, wenn auch das fehlschlägt.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Die letzten Änderungen konnten nicht in der Einstellungsdatei %1 gespeichert werden; das Protokoll nennt den Grund. Die Änderungen seit dem letzten Speichern der Einstellungen, darunter Größe und Lage des Fensters, gehen verloren.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Die letzten Änderungen konnten nicht gespeichert werden: Der Ordner der Einstellungsdatei %1 antwortete %2 Sekunden lang nicht (ein Netzwerk- oder anderer eingehängter Ordner, der hängt). Die Änderungen seit dem letzten Speichern der Einstellungen, darunter Größe und Lage des Fensters, gehen verloren.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Einstellungen nicht gespeichert</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>ein Prozess, den seine Sperrdatei nicht nennt</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>Prozess %1 (%2) auf %3</translation>
    </message>
</context>
</TS>