<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Coloriser</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Luminosité</translation>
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
        <translation>Pas</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Lissage</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Luminosité/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Teinte/Saturation</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Balance des couleurs</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Négatif</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Postériser</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Noir et blanc</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;Angle&lt;/b&gt;&lt;br/&gt;Définit l'inclinaison de la ligne le long de laquelle l'effet s'étend sur l'image. À 0 et 180 le flou est horizontal, à 90 il est vertical.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Distance&lt;/b&gt;&lt;br/&gt;Définit la portée de l'effet en pixels (autour de chaque point de l'image).</translation>
    </message>
</context>
<context>
    <name>BlurRadial</name>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Set Center</source>
        <translation>Placer le centre</translation>
    </message>
    <message>
        <source>X:</source>
        <translation>X :</translation>
    </message>
    <message>
        <source>Y:</source>
        <translation>Y :</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Lier les intensités</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Intensité clairs</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Intensité sombres</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Centre du flou&lt;/b&gt;&lt;br/&gt;Pour le placer, activez l'icône de visée et cliquez dans l'image ou déplacez le repère blanc. Les coordonnées actuelles s'affichent dans les champs X et Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Type de flou&lt;/b&gt;&lt;br/&gt;Choisissez le type : &lt;b&gt;Zoom&lt;/b&gt; (depuis le centre) ou &lt;b&gt;Rotation&lt;/b&gt; (autour du point central).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Intensité clairs&lt;/b&gt;&lt;br/&gt;Intensité du flou dans les parties claires de l'image.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Intensité sombres&lt;/b&gt;&lt;br/&gt;Intensité du flou dans les parties sombres de l'image.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Choisir une couleur</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Un clic droit efface la couleur.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Incrustation couleur</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur actuelle&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez une couleur dans la boîte de dialogue d’un clic gauche sur le carré, dans la palette de couleurs, ou avec l’outil Pipette dans l’image.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Décalage</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Couches</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Fusion selon la luminosité</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Ce calque</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Calque sous-jacent</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Transfert</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Fondu</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Obscurcir</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Produit</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Densité couleur +</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Écran</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Densité couleur -</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Densité linéaire -</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Incrustation</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Lumière tamisée</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Lumière crue</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Différence</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Soustraction</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Division</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Charger l'image depuis un fichier</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Ouvrir un fichier image à traiter</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Enregistrer le résultat dans un fichier</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Enregistrer le résultat comme fichier image</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Imprimer le résultat</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Imprimer le résultat</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Ouvrir l'aide du programme</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>À propos du programme</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Afficher la version et l'éditeur du programme</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Appliquer le résultat à l'image</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Appliquer l'effet à l'image et fermer</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Modifier les réglages du programme</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Calculer l'effet sur toute l'image</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Annuler la dernière modification</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Rétablir la modification qui vient d'être annulée</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Appliquer l'effet à de nombreux fichiers en une fois</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Partager</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Partager le résultat en ligne</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Calque %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copie</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Groupe %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Sélection %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Espace de travail non défini</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Espace de travail en cours de modification</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Non applicable au masque</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Non applicable aux canaux actuels</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Mémoire insuffisante.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>L'effet n'a pas pu être calculé.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Supprimer le préréglage personnalisé</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Enregistrer le préréglage personnalisé</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Annuler l'enregistrement du préréglage personnalisé</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Espace colorimétrique incompatible</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Le nom de préréglage « %1 » est réservé</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>Les préréglages n'ont pas pu être enregistrés : %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Le masque du calque est verrouillé</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Les données de couleur du calque sont verrouillées</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>La couche alpha du calque est verrouillée</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Aucun calque sélectionné</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Plusieurs calques sont sélectionnés</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Le calque ne contient pas de pixels</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Le calque est inaccessible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Toutes les données du calque sont verrouillées</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Main&lt;/b&gt;&lt;br&gt;Faites glisser pour déplacer la vue ; un double-clic ajuste l’image à la fenêtre.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Zoom&lt;/b&gt;&lt;br&gt;Cliquez pour agrandir, Alt+clic pour réduire ; tracez un cadre pour l’agrandir.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Recadrer&lt;/b&gt;&lt;br&gt;Recadre l'image selon un cadre que vous tracez et ajustez.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Ombre portée</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Biseau</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Estampage en creux</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Estampage</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Opacité de l'ombre</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Opacité des hautes lumières</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Altitude</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Profondeur</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Décalage</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Valider</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Arrêter</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>%1 calque écrêté est écrit sans écrêtage</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>%1 calques écrêtés sont écrits sans écrêtage</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>la densité et le contour progressif du masque de %1 calque ne sont pas conservés</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>la densité et le contour progressif du masque de %1 calques ne sont pas conservés</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Correspondance de la couleur</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>le masque vectoriel de %1 calque n'est pas conservé</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>les masques vectoriels de %1 calques ne sont pas conservés</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>les effets de calque de %1 calque ne sont pas conservés</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>les effets de calque de %1 calques ne sont pas conservés</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>la défonce de %1 calque n'est pas conservée</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>la défonce de %1 calques n'est pas conservée</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>%1 calque de remplissage sans pixels enregistrés est lu comme un calque vide</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>%1 calques de remplissage sans pixels enregistrés sont lus comme des calques vides</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>les échantillons d'un fichier 32 bits hors de 0..1 sont écrêtés</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>les encres de la bichromie ne sont pas conservées : le fichier est lu en niveaux de gris</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>%1 calque de réglage autre qu’Inverser n’est pas écrit</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>%1 calques de réglage autres qu’Inverser ne sont pas écrits</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Impossible d'ouvrir le fichier</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Le fichier n'est accessible que séquentiellement !</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Mémoire insuffisante.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>Cette taille d'image ne peut pas être enregistrée dans un fichier JPEG.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Compression non prise en charge : %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>Compression non prise en charge !</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Impossible de créer PsdFileStruct !</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>L'enregistrement des fichiers PSD n'est pas encore disponible.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Erreur CRC !</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Impossible de créer JpegFileStruct !</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Impossible de créer TiffFileStruct !</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Fichier endommagé !</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>Les données de l'image sont tronquées !</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>La hauteur de l'image est nulle !</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>L'image est trop grande !</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>La largeur de l'image est nulle !</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Profondeur de bits non valide !</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>Le profil colorimétrique est trop volumineux pour un fichier JPEG.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Profondeur de bits non prise en charge !</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Espace colorimétrique non pris en charge !</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Prédicteur non pris en charge !</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Format d'échantillon non pris en charge !</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Croissant</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Décroissant</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>Dans le dossier :</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Dossier</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Nom du fichier</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Sélectionner les fichiers à ouvrir</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Sélectionner le fichier à ouvrir</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Renommer</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Supprimer</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Afficher les fichiers &amp;cachés</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Nouveau dossier</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Trier</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attention ! Données perdues :</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Espace colorimétrique</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Profondeur de bits</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Informations Nuvra</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 existe déjà.
Voulez-vous le remplacer ?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Fichier introuvable.
Vérifiez que le nom du fichier est correct.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>Images RAW</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Afficher les options</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Masquer les options</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Annulé par l'utilisateur</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Format de fichier incorrect</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Voulez-vous vraiment supprimer « %1 » ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>Voulez-vous vraiment supprimer les %1 éléments sélectionnés ?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>« %1 » ne peut pas être placé dans la corbeille et sera supprimé définitivement. Voulez-vous vraiment le supprimer ?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>Voulez-vous vraiment supprimer les %1 éléments sélectionnés ? %2 d’entre eux ne peuvent pas être placés dans la corbeille et seront supprimés définitivement.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Impossible de supprimer :</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>et %1 de plus</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>Il s'agit d'un dossier, pas d'un fichier image.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>Il s'agit d'un tube nommé, pas d'un fichier image.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>Il s'agit d'un socket, pas d'un fichier image.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>Il s'agit d'un périphérique, pas d'un fichier image.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Il ne s'agit pas d'un fichier ordinaire.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>Il reste tel quel ; rien n'a été enregistré.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>Le fichier existant %1 n'est pas accessible en écriture</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>%1 des %2 enregistrements de calque est perdu : les enregistrements s'arrêtent à un enregistrement endommagé</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>%1 des %2 enregistrements de calque sont perdus : les enregistrements s'arrêtent à un enregistrement endommagé</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>les blocs de %1 enregistrement de calque après un bloc endommagé ne sont pas lus</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>les blocs de %1 enregistrements de calque après un bloc endommagé ne sont pas lus</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>%1 calque dans un mode de fusion non pris en charge est lu en Normal</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>%1 calques dans des modes de fusion non pris en charge sont lus en Normal</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>Les plages de fusion par couche de %1 calque ne sont pas conservées</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>Les plages de fusion par couche de %1 calques ne sont pas conservées</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>Les plages de fusion de %1 groupe ne sont pas conservées</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>Les plages de fusion de %1 groupes ne sont pas conservées</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>L'opacité du fond de %1 calque est lue comme son opacité</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>L'opacité du fond de %1 calques est lue comme leur opacité</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>%1 calque de réglage « %2 » est lu comme un calque vide</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>%1 calques de réglage « %2 » sont lus comme des calques vides</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>%1 calque de remplissage de motif est lu comme un calque vide</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>%1 calques de remplissage de motif sont lus comme des calques vides</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Courbes</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Luminosité/Contraste</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Teinte/Saturation</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Balance des couleurs</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Noir et blanc</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposition</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Vibrance</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Mélangeur de couches</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Filtre photo</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Correction sélective</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Courbe de transfert de dégradé</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Isohélie</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Seuil</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>La taille de l'image ne peut pas être enregistrée dans un fichier %1 : il contient au plus %2 pixels de côté.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>La taille de l'image ne peut pas être enregistrée dans un fichier %1 : il contient au plus %2 pixels de côté ; un fichier %3 en contient davantage.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Un autre fichier a pris la place du fichier temporaire avant la fin de l’enregistrement. Le fichier reste tel qu’il était ; rien n’a été enregistré.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>Fichier endommagé : ses données d'image compressées en ZIP ne peuvent pas être décompressées.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Le calque « %1 » ne peut pas être enregistré dans un fichier PSD : il mesure %2 x %3 pixels, et un fichier PSD contient au plus %4 pixels de côté ; un fichier PSB en contient davantage.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Le masque du calque « %1 » ne peut pas être enregistré dans un fichier PSD : il mesure %2 x %3 pixels, et un fichier PSD contient au plus %4 pixels de côté ; un fichier PSB en contient davantage.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Aperçu dans un cadre fixe</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>Après</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Avant</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Lueur interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Luminosité</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Ombre interne</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Exécuter</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Exécuter</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Aide...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>À propos de NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Traitement par lots...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Ouvrir...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Enregistrer...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Imprimer...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>Site web NUVRA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Préférences...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Aide</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Page d'accueil de %1...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Fichier</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>Aide</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>L'aide n'a pas pu être ouverte dans un navigateur.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Ouvrez cette page dans un navigateur :</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Ajuster l’image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Cliquez ou faites glisser dans la vignette pour déplacer la vue ; changez le zoom avec le champ, le curseur ou les boutons.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigateur</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Réduire l’échelle</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Augmenter l’échelle</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>Filtre inconnu</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Erreur de réglage du filtre</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Remplacer ce préréglage ?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Supprimer ce préréglage ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Partager sur %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Publication sur %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Préparation de l'image...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Cliquez sur « Connexion » pour vous connecter à %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Une erreur s'est produite !</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connexion...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Description :</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Envoi en cours...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Image publiée. Cliquez sur « Afficher » pour la voir</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Connecté en tant que</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Qui peut la voir :</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Vous seul</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>Vos amis et votre famille</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Tout le monde</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Vous seul (billet privé)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Choisissez le blog :</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>Le service est injoignable</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>Le service n'a pas répondu.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>Votre navigateur n'a pas pu être ouvert.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Ouvrez cette adresse dans un navigateur pour vous connecter :</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>Si aucune fenêtre de navigateur ne s'est ouverte, ouvrez cette adresse dans un navigateur :</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>La requête était trop volumineuse.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Requête incorrecte.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Introuvable.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>Ce n'est pas la connexion qu'attend Lentiko.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>La connexion n'a pas abouti. Vous pouvez fermer cette fenêtre.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">Vous êtes connecté. Vous pouvez fermer cette fenêtre et revenir à Lentiko.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>La connexion dans le navigateur est terminée. Revenez à Lentiko : il indique si la connexion a réussi. Vous pouvez fermer cette fenêtre.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>Cette connexion est déjà terminée. Vous pouvez fermer cette fenêtre.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>Le service a refusé la connexion : %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>aucun code d'autorisation</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>La connexion n'a pas abouti en %n minute.</numerusform>
            <numerusform>La connexion n'a pas abouti en %n minutes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>Impossible d'envoyer l'image</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>Impossible d'obtenir un jeton de connexion</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>Impossible d'obtenir un jeton d'accès</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>Impossible d'obtenir un jeton d'accès</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>Impossible de lire les informations du compte</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>Impossible de lire les informations du compte</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>Impossible de lire les albums</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>Impossible de lire les pages</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>Impossible de lire les albums des pages</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Erreur inconnue</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>Impossible d'ouvrir la page de connexion</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>Impossible de créer le dossier</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>Impossible de créer le dossier</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>Impossible de lire les dossiers</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>Impossible de lire les dossiers</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>Impossible de créer l'album</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>Impossible de créer l'album</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>L'image est trop grande pour le service</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>Aucun code d'autorisation n'a été reçu</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>Aucun blog où publier</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>Aucun blog disponible</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>Aucun blog disponible</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>Pas de réponse du service</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>Aucun album où envoyer l'image</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>La réponse du service est illisible</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>Le service a signalé une erreur</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Accès refusé</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>Impossible de vérifier les autorisations</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>Impossible d'échanger le code d'autorisation</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>Impossible de commencer l'envoi</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>Impossible de poursuivre l'envoi</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>Impossible de terminer l'envoi</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>L'image n'a pas pu être encodée : %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>Il n'y a aucune image à publier.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>Aucun trousseau de clés trouvé : vous ne restez connecté que jusqu'à la fermeture du programme.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Réalisé avec </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Créer un lien que tout le monde peut ouvrir</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Dossier d'envoi</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>Nouvel album visible par : moi seul</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>Nouvel album visible par : amis</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>Nouvel album visible par : tout le monde</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Choisissez l'album :</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publier au nom de</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Le programme a besoin d'accéder à vos albums photo et de l'autorisation de publier des photos en votre nom</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Tout le monde peut voir le nouvel album</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publication</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Poursuivez dans votre navigateur</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Se déconnecter</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Nouvel album</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Inclure le lieu et les données de l'appareil photo</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Connexion</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Afficher</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Retour</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Ouvrez une photo pour commencer.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Regarder dans :</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Précédent</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Suivant</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Dossier parent</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Créer un nouveau dossier</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vue en liste</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Vue détaillée</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Vue en miniatures</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>trier</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Fichiers de type :</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>Attention !</translation>
    </message>
</context>
<context>
    <name>NuvraFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Type</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date de modification</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Propriétés de l'image</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(nom non valide en UTF-8)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>Le nom de « %1 » n'est pas en UTF-8 valide et pourrait désigner un autre fichier : il ne peut être ni ouvert, ni renommé, ni déplacé, ni supprimé ici.</translation>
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
        <translation>Fichiers récents</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Préférences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Langue</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Échelle de l’interface</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Thème de l’interface</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Échelle initiale :</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Adapter à la vue</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100 %</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d’aperçu (pixels)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Trop grand pour cet écran : l'interface est affichée à %1.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Traits :</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Panneau des conseils</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Sous la fenêtre d’image</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Sous le panneau des réglages</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Masquer</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Utiliser la boîte de dialogue de fichiers du système</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Verrouiller le panneau de commande</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Lueur externe</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Étendue</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Grossi</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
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
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Liste des préréglages&lt;/b&gt;&lt;br/&gt;Choisissez un jeu de paramètres intégré ou enregistré.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Enregistrer le préréglage&lt;/b&gt;&lt;br/&gt;Enregistre les paramètres actuels sous le nom saisi dans la liste.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Supprimer le préréglage&lt;/b&gt;&lt;br/&gt;Supprime le préréglage enregistré sélectionné.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Réinitialiser le préréglage&lt;/b&gt;&lt;br/&gt;Revient aux paramètres du préréglage sélectionné.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Automatique</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Nouveau dossier</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 To</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 Go</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 Mo</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 Ko</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 octets</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Ne pas enregistrer</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Enregistrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Voulez-vous enregistrer les modifications ?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Voulez-vous enregistrer les modifications de %1 ?</translation>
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
        <translation>Pouces</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimètres</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimètres</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Points</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Picas</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Pourcentage</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Satin</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Mode de fusion</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Inverser</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Taille</translation>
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
        <translation>Basculer entre les onglets et la vue partagée</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Échanger les vues en mode partagé</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Choisir la couleur de fond de la vue</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compresser (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Inverser l'ordre des lignes</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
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
        <translation>Qualité</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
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
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Entrelacé</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profil</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Compression</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Aucune</translation>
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
        <translation>Découpage</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Entière</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>En bandes</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>En tuiles</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Lignes par bande</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Largeur des tuiles</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Hauteur des tuiles</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Ordre des octets</translation>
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
        <translation>Ordre des pixels</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Entrelacé (RVBRVB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Par couche (RRVVBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparence</translation>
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
        <translation>Calques</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Qualité JPEG</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Intérieur</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Extérieur</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>Clair</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Sombre</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>Nouveaux repères</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Main</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Recadrer</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, avertissement ou message</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>tous les traits</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>traits rouges seulement</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>traits bleus seulement</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Correction de la netteté</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Flou des couleurs</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Niveau de détail</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Netteté</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Supprimer le bruit</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Fusion</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Assombrir</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Éclaircir</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Taille de la fenêtre d'aperçu (pixels)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lissage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre règle le niveau de lissage. Plus sa valeur est élevée, plus les autres paramètres agissent fortement.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flou des couleurs&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre uniformise les couleurs, ce qui supprime les franges et les halos. Il est particulièrement efficace avec le paramètre précédent.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Niveau de détail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre renforce les détails de l'image. Aux valeurs élevées, il peut produire du bruit.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Netteté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ce paramètre modifie l'intensité de l'effet de netteté.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Supprimer le bruit&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cette option réduit les effets secondaires qui peuvent apparaître dans l'image (bruit numérique, grain, artefacts).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Assombrir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si un pixel de l'original est plus clair que dans le résultat (après la mise au point), il est remplacé par le pixel plus sombre. Plus la valeur est élevée, plus les pixels sont sombres.&lt;br&gt;Le résultat complet apparaît à la valeur 100 (si Éclaircir vaut aussi 100), au risque de faire apparaître du bruit. À 0, le résultat est identique à l'original (si Éclaircir vaut aussi 0).</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Éclaircir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Si un pixel de l'original est plus sombre que dans le résultat (après la mise au point), il est remplacé par le pixel plus clair. Plus la valeur est élevée, plus les pixels sont clairs.&lt;br&gt;Le résultat complet apparaît à la valeur 100 (si Assombrir vaut aussi 100), au risque de faire apparaître du bruit. À 0, le résultat est identique à l'original (si Assombrir vaut aussi 0).</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Liste des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dans le champ &lt;b&gt;Préréglages&lt;/b&gt;, vous pouvez enregistrer vos réglages favoris pour les réutiliser. Au lancement, le programme reprend les derniers réglages utilisés.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les réglages actuels comme préréglage.&lt;br&gt;Saisissez pour cela le nom du nouveau préréglage dans le champ &lt;b&gt;Préréglages&lt;/b&gt; et cliquez sur &lt;b&gt;Enregistrer&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Supprimer le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Supprime le préréglage sélectionné.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Réinitialiser le préréglage&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit les réglages du préréglage actuel.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Mémoire insuffisante.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>Impossible de créer le document</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>Toutes les images (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Options d’enregistrement</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Format de fichier incorrect</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Bienvenue dans Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ouvrez une photo avec le bouton Ouvrir ou déposez-la sur la fenêtre. Choisissez un mode : &lt;b&gt;Lentiko&lt;/b&gt; rend nettes les photos floues, &lt;b&gt;Tilt-Shift&lt;/b&gt; et &lt;b&gt;Flou iris&lt;/b&gt; floutent autour d’une bande ou d’une ellipse nette, &lt;b&gt;Flou de mouvement&lt;/b&gt; et &lt;b&gt;Flou radial&lt;/b&gt; ajoutent du mouvement. Cliquez sur Exécuter, puis enregistrez le résultat.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Traits</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Exporter les traits</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Importer les traits</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>Aucun trait à enregistrer</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>Le fichier « %1 » ne peut pas être ouvert : son nom n'est pas en UTF-8 valide, ce programme ne peut donc pas le prendre en charge. Renommez le fichier et ouvrez-le à nouveau.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>Les modifications faites avec les outils seront perdues !
Continuer ?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Exporter des préréglages</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Importer des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Importe une liste de préréglages depuis un fichier « .lentiko ».</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Exporter des préréglages&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exporte les préréglages dans un fichier « .lentiko ».</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Charger les traits</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Charger les traits&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Charge les traits depuis un fichier « .lenstrokes ».</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Enregistrer les traits</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Enregistrer les traits&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Enregistre les traits dans un fichier « .lenstrokes ».</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Afficher/masquer les traits</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Afficher/masquer les traits&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Les traits masqués agissent toujours sur le résultat.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Annuler&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Annule la dernière opération sur les traits.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Rétablir&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rétablit la dernière opération annulée sur les traits.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rend nettes les photos floues et place la mise au point où vous le souhaitez.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Choisissez un mode de traitement.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Effacer :</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode :</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Floute les zones marquées en rouge.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Flou d’arrière-plan</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Options de l’outil</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Taille&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;La largeur d’un trait tracé avec l’outil.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Taille</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Protéger les traits rouges&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dessiner en bleu laisse les traits rouges intacts.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Protéger les traits rouges</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Protéger les traits bleus&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Dessiner en rouge laisse les traits bleus intacts.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Protéger les traits bleus</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacité&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;L’intensité avec laquelle un trait agit.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Tilt-Shift</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Flou iris</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Flou de mouvement</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Flou radial</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Rend nettes les images floues, entièrement ou aux endroits marqués.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt-Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Laisse une bande nette avec un flou progressif vers les bords.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flou iris&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Floute autour d’une ellipse ou d’un rectangle net.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flou de mouvement&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imite un mouvement rectiligne de l’appareil.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Flou radial&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Floute autour d’un point, comme en zoomant ou en tournant.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Aperçu&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Active ou désactive la zone d'aperçu rapide. Vous pouvez déplacer le cadre ou le tracer à nouveau sur n'importe quelle partie de l'image pour examiner différentes parties de la photo. La taille de la zone se règle dans les &lt;b&gt;Préférences&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Zone d'arrière-plan</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Zone de netteté</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zone d'arrière-plan&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez les zones qui doivent rester telles quelles : l'effet ne s'applique pas sous les traits rouges.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zone de netteté&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez les zones où l'effet doit s'appliquer : les traits bleus marquent où il s'applique pleinement.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Gomme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Efface les traits. Un clic droit sur l'image permet de choisir la taille et les traits à effacer.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Remplacer ce préréglage ?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Supprimer ce préréglage ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>Aperçu</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Aperçu rapide</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Traitement complet</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Flou</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Forme du bokeh</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Douceur</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Déformation</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Préréglages</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Enregistrer</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Remplacer ce préréglage ?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Supprimer ce préréglage ?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Aperçu rapide&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Cette option permet d'essayer les réglages sur une copie réduite de l'image originale.&lt;br&gt; Le traitement démarre automatiquement dans la partie visible de l'image à chaque modification d'un paramètre ou de la zone d'effet.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Traitement complet&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;L'image est traitée à sa taille d'origine avec les paramètres choisis.&lt;br&gt; Le traitement démarre automatiquement dans la partie visible de l'image à chaque modification d'un paramètre ou de la zone d'effet.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Flou&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensité du flou. Plus la valeur est élevée, plus le flou est fort.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Forme du bokeh&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Tous les points lumineux de la zone floue prennent la forme choisie.</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Douceur&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;À la valeur 0, les points lumineux ont la forme choisie. Plus la valeur est élevée, plus leurs bords sont doux et flous. En diminuant la valeur, le centre du point lumineux s'estompe et devient transparent ; à la valeur minimale, seul le contour de la forme reste visible.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Déformation&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;À la valeur 0, les points lumineux sont des polygones. Plus la valeur est élevée, plus les côtés se bombent vers l'extérieur jusqu'à former un cercle ; plus elle est basse, plus ils se creusent et le polygone devient une étoile.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Rotation&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Angle de rotation du polygone autour de son centre.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Liste des préréglages&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Dans le champ &lt;b&gt;Préréglages&lt;/b&gt;, vous pouvez enregistrer vos réglages favoris pour les réutiliser. Au démarrage, le programme reprend les derniers réglages utilisés.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Enregistrer le préréglage&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Enregistre les réglages actuels comme préréglage. &lt;br&gt;Saisissez le nom du nouveau préréglage dans le champ &lt;b&gt;Préréglages&lt;/b&gt; puis cliquez sur &lt;b&gt;Enregistrer&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Supprimer le préréglage&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Supprime le préréglage sélectionné.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Réinitialiser le préréglage&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Rétablit les valeurs du préréglage actuel.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Zone de flou</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Zone de flou&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Placez, tournez et formez la zone qui reste nette ; faites glisser ses lignes pour régler la transition. Un clic droit règle le flou.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Zone de flou</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Zone de premier plan</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Gomme</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zone de flou&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez les zones à flouter : les traits rouges marquent où le flou s'applique.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Zone de premier plan&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Peignez les zones qui doivent rester nettes : les traits bleus tiennent le flou à l'écart.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Gomme&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Efface les traits. Un clic droit sur l'image permet de choisir la taille et les traits à effacer.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Rapport</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Taille fixe</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Réinitialiser</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Libre</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Personnalisé</translation>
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
        <translation>Pouce</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimètre</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Zone extérieure</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Recadrer</translation>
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
        <translation>Zone extérieure</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Zone extérieure&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Couvre l'image hors du cadre de recadrage de cette couleur, pour faire ressortir ce que le cadre garde.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacité :</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Taille non valide pour le recadrage.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>La zone de recadrage est en dehors de l'image.</translation>
    </message>
</context>
<context>
    <name>PresetDlgClass</name>
    <message>
        <source>Import/Export</source>
        <translation>Importer/Exporter</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Style :</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Tout sélectionner</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Tout supprimer avant l'importation</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Si le nom du préréglage existe déjà :</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Renommer et ajouter</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Remplacer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importer</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Préréglage Lentiko</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nom de dossier source non valide</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nom de dossier cible non valide</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Aucun fichier d’un type pris en charge</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Impossible de créer le dossier</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Analyse des dossiers</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Traitement %1 sur %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Temps restant</translation>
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
        <translation>jour(s)</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>Le dossier cible se trouve dans l’arborescence du dossier source</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 est un lien symbolique ; rien n'est écrit à travers lui.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>Ces fichiers n’ont pas pu être traités :</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>L’image n’a pas pu être traitée</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>Ce format ne peut pas enregistrer cette image</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>Rien n'a été écrit : les résultats déjà présents ont été conservés, et aucun autre fichier n'était à traiter.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>Le dossier cible %1 a été supprimé pendant le traitement, qui s'est arrêté là.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>Le dossier cible %1 a été déplacé ou remplacé pendant le traitement, qui s'est arrêté là. Les résultats se trouvent dans %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>C’est le résultat d’une exécution précédente, créé à partir de %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>Il porte le nom du résultat d’une exécution précédente créé à partir de %1, et son format ne garde aucune marque qui dirait le contraire.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>Ces fichiers ont été laissés de côté :</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>Le dossier « %1 » ne peut pas être ouvert : son nom n'est pas en UTF-8 valide, ce programme ne peut donc pas le prendre en charge. Renommez le dossier et relancez le traitement par lots.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Tous les fichiers du lot ont été traités et enregistrés.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Dossier source</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Dossier cible</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Analyse récursive des dossiers</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Préréglage</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Enregistrer sous</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Démarrer</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, qualité maximale</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, haute qualité</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, qualité moyenne</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, profondeur d’origine</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, profondeur d’origine</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Nom de dossier source non valide</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Nom de dossier cible non valide</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Traitement par lots</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>3 sur 10 traités</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Temps restant :</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Préparation...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Le traitement va être annulé. Êtes-vous sûr ?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Traitement annulé, attente de la fin...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>Fichiers existants que les résultats remplaceraient : %1. Les remplacer ?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Options de correction automatique des couleurs</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithmes</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Améliorer le contraste monochromatique</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Améliorer le contraste par couche</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Couleurs cibles &amp;&amp; écrêtage</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Écrêtage des ombres</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Écrêtage des hautes lumières</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Enregistrer par défaut</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Rétablir les valeurs par défaut</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Niveaux</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Préréglage</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Niveaux d'entrée</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Niveaux de sortie</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>Formulaire</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimer</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Résolution</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Exemplaires</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Orientation</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Portrait</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Paysage</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Mise en page</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Rétablir les marges</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Hauteur</translation>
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
        <translation>pouces</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Ajuster à la page</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Cadre</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Couleur de fond</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Affiche</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copies par page</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontalement</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Verticalement</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Espacement</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Marges de collage</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Numéros de page</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Traits de coupe</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Propriétés...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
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
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Aucune imprimante trouvée</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>L'imprimante %1 n'est plus disponible.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>Impossible d'ouvrir l'imprimante %1.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>L'impression dans %1 a échoué : %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>Le fichier existant est conservé tel quel.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Ce n'est pas un fichier ordinaire.</translation>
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
        <translation>pouces</translation>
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
        <translation>po</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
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
        <translation>Arrière-plan</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Transition</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Remplissage de la forme</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Couleur</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Couleur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Cliquez sur le carré de couleur pour ouvrir la boîte de dialogue Sélectionner une couleur.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Tramage</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Aligner sur le calque</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Échelle</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source> º</source>
        <translation> °</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacité</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lissage</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Par défaut</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Contour</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Largeur</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Paramètre prédéfini</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Couche</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Placer des points</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Crayon</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Lisser</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Global</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Rouges</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Jaunes</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Verts</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Bleus</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Teinte</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Luminosité</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Le fichier de réglages %1 n'est pas un fichier ordinaire et n'a pas été lu. Le programme utilise les réglages par défaut et laisse le fichier tel quel ; les modifications faites maintenant ne seront pas conservées.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Le fichier de réglages %1 dépasse %2 Mo, bien plus que tout fichier écrit par le programme, et n'a pas été lu. Le programme utilise les réglages par défaut et laisse le fichier tel quel ; les modifications faites maintenant ne seront pas conservées.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Le fichier de réglages %1 n'a pas pu être lu (%2). Le programme utilise les réglages par défaut et laisse le fichier tel quel ; les modifications faites maintenant ne seront pas conservées.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Réglages non lus</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Enregistrement des réglages</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>Le fichier de réglages %1 ne peut pas encore être écrit : un autre programme l'utilise peut-être, ou son dossier ne répond pas. Les réglages sont enregistrés dès qu'il peut être écrit ; le programme attend jusqu'à %2 secondes.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>Les dernières modifications n'ont pas encore pu être enregistrées : un autre programme a occupé le fichier de réglages %1 pendant %2 secondes (%3). Les modifications faites depuis le dernier enregistrement des réglages, dont la taille et la position de la fenêtre, ne sont pas dans le fichier ; le programme réessaie une fois en se fermant, et le journal le signale si cela échoue aussi.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Les dernières modifications n'ont pas pu être enregistrées dans le fichier de réglages %1 ; le journal en donne la raison. Les modifications faites depuis le dernier enregistrement des réglages, dont la taille et la position de la fenêtre, sont perdues.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Les dernières modifications n'ont pas pu être enregistrées : le dossier du fichier de réglages %1 n'a pas répondu pendant %2 secondes (un dossier réseau ou monté qui est bloqué). Les modifications faites depuis le dernier enregistrement des réglages, dont la taille et la position de la fenêtre, sont perdues.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Réglages non enregistrés</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>un processus que son fichier de verrou ne nomme pas</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>processus %1 (%2) sur %3</translation>
    </message>
</context>
</TS>