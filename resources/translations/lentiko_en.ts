<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Colorize</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Contrast</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Sample</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Simple</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Brightness/Contrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Hue/Saturation</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Color Balance</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterize</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Black &amp;&amp; White</translation>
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
        <translation>&lt;b&gt;Angle&lt;/b&gt;&lt;br/&gt;This parameter sets the inclination angle of the line, along which the effect will expand to the image. At exactly these values the blurring will be horizontal. At value = 90 the blurring will be vertical.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Distance&lt;/b&gt;&lt;br/&gt;This parameter defines the effect application area in pixels (relative to every point of the image).</translation>
    </message>
</context>
<context>
    <name>BlurRadial</name>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Set Center</source>
        <translation>Set Center</translation>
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
        <translation>Spin</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Link of Amounts</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Amount Light</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Amount Dark</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Blur Center&lt;/b&gt;&lt;br/&gt;To set the position, activate the sight icon and click the image or move the white marker. The current coordinates are shown in the fields X and Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Blur Type&lt;/b&gt;&lt;br/&gt;Select a blur type: &lt;b&gt;Zoom&lt;/b&gt; (directed from the center) or &lt;b&gt;Spin&lt;/b&gt; (rotating around the central point).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Amount Light&lt;/b&gt;&lt;br/&gt;The strength of the blur in the light parts of the image.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Amount Dark&lt;/b&gt;&lt;br/&gt;The strength of the blur in the dark parts of the image.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>Defaults</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Select Color</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Right-click clears the color.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Color Overlay</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Current Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a color from the dialog with a left-click on the square, or from the color palette, or use the Eyedropper tool to choose a color from the image.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Stroke</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Shift</translation>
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
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Blend by Brightness</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>This Layer</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Underlying Layer</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Pass Through</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Dissolve</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Darken</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiply</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Color Burn</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Lighten</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Color Dodge</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Linear Dodge</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Overlay</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Soft Light</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Hard Light</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Exclusion</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Subtract</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Divide</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Load image from file</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Open an image file to work on</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Save result image into file</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Save the result as an image file</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Print result image on printer</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Print the result</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Open the program's help</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Show the program's version and maker</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Apply the result to the image</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Apply the effect to the image and close</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Change the program's settings</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Run</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Compute the effect on the whole image</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Undo the last change</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Redo the change just undone</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Apply the effect to many files at once</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Share the result online</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Layer %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>copy</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Group %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Selection %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Work Space not defined</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Work Space in transaction</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Not applicable to the mask</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Not applicable to current channel set</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memory insufficient.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>The effect could not be computed.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Delete custom preset</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Save custom preset</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Cancel save custom preset</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Incompatible Color Space</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Preset name &quot;%1&quot; reservied</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>The presets could not be saved: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Layer mask data locked</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Layer color data locked</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Layer alpha channel locked</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>No layer selected</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>More than one layer selected</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Layer data has non-raster type</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Layer inaccessible</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>All layer data locked</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Hand&lt;/b&gt;&lt;br&gt;Drag to move the view; double-click fits the image in the window.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Zoom&lt;/b&gt;&lt;br&gt;Click to zoom in, Alt-click to zoom out; drag a frame to zoom into it.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Crop&lt;/b&gt;&lt;br&gt;Cuts the image to a frame that you draw and adjust.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Outer Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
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
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Bevel</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Deboss</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Emboss</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Shadow Opacity</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Highlight Opacity</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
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
        <translation>Depth</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Shift</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Commit</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>%1 clipped layer is written unclipped</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>%1 clipped layers are written unclipped</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>mask density and feather of %1 layer are not kept</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>mask density and feather of %1 layers are not kept</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Color Lookup</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>vector mask of %1 layer is not kept</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>vector masks of %1 layers are not kept</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>layer effects of %1 layer are not kept</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>layer effects of %1 layers are not kept</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>knockout of %1 layer is not kept</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>knockout of %1 layers is not kept</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>%1 fill layer without stored pixels is read as an empty layer</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>%1 fill layers without stored pixels are read as empty layers</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>samples of a 32-bit file outside 0..1 are clamped</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>duotone inks are not kept: the file is read as gray</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>%1 adjustment layer other than Invert is not written</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>%1 adjustment layers other than Invert are not written</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Can not open file</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>File is sequential!</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memory insufficient.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>The image size cannot be stored in a JPEG file.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Unsupported compression: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>Unsupported compression!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Can not create PsdFileStruct!</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>Saving PSD files is not available yet.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC error!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Can not create JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Can not create TiffFileStruct!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Damaged file!</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>Image data is truncated!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Image height is zero!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Image is too large!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Image width is zero!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Invalid bit depth!</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>The colour profile is too large for a JPEG file.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Unsupported bit depth!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Unsupported color space!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Unsupported predictor!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Unsupported sample format!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>Ascending</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>Descending</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>In Folder:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Directory</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>File Name</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Select Files to Open</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Select File to Open</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Rename</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Delete</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Show &amp;hidden files</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;New Folder</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Sort</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Attention! Lost data:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Profile</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Layers</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Color Space</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Bit Depth</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Nuvra Info</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 already exists.
Do you want to replace it?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
File not found.
Please verify the correct file name was given.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW Images</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Show Options</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Hide Options</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Canceled by user</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Bad File Format</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Are you sure you want to delete '%1'?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>Are you sure you want to delete the %1 selected items?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>These could not be deleted:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>and %1 more</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>This is a folder, not an image file.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>This is a named pipe, not an image file.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>This is a socket, not an image file.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>This is a device, not an image file.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>This is not a regular file.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>It is left as it was; nothing was saved.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>Existing file %1 is not writable</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>%1 of %2 layer records is lost: the records end at a damaged one</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>%1 of %2 layer records are lost: the records end at a damaged one</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>the blocks of %1 layer record after a damaged one are not read</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>the blocks of %1 layer records after a damaged one are not read</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>%1 layer in a blend mode that is not supported is read as Normal</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>%1 layers in blend modes that are not supported are read as Normal</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>per-channel Blend If ranges of %1 layer are not kept</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>per-channel Blend If ranges of %1 layers are not kept</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>Blend If ranges of %1 group are not kept</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>Blend If ranges of %1 groups are not kept</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>fill opacity of %1 layer is read as its opacity</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>fill opacity of %1 layers is read as their opacity</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>%1 %2 adjustment layer is read as an empty layer</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>%1 %2 adjustment layers are read as empty layers</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>%1 pattern fill layer is read as an empty layer</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>%1 pattern fill layers are read as empty layers</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Brightness/Contrast</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Hue/Saturation</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Color Balance</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Black &amp; White</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Exposure</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Vibrance</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Channel Mixer</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Photo Filter</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Selective Color</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Gradient Map</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Posterize</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Threshold</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>Damaged file: its ZIP-compressed image data cannot be unpacked.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Preview Fixed Box</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restore Defaults</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>After</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>Before</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Inner Glow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Inner Shadow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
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
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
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
        <translation>Run</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Run</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Help...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>About NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Batch Processing...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Open...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Save...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Print...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>NUVRA web-site</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Preferences...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 home page...</translation>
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
        <translation>Help</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>The help could not be opened in a browser.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Open this page in a browser:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>Fit image</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Click or drag in the thumbnail to move the view; change the zoom with the field, the slider or the buttons.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Navigator</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Scaling</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Reduce Scale</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Increase Scale</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>Unknown filter</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Error of filter setting</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Overwrite this preset?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Delete this preset?</translation>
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
        <translation>Share on %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 Publishing</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Preparing image...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Press 'Sign in' to sign in to %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>An error occurred!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Connecting...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Uploading...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Image published. Press 'Show' to see it</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>You are signed in as</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Who can see it:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Only you</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>Your friends and family</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Everyone</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Only you (a private post)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Blog:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>Can't reach the service</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>The service sent no answer.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>Your browser could not be opened.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Open this address in a browser to sign in:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>If no browser window opened, open this address in one:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>The request was too large.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Bad request.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Not found.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>This is not the sign-in that Lentiko is waiting for.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>Sign-in was not completed. You can close this window.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">You are signed in. You can close this window and return to Lentiko.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>This sign-in has already ended. You can close this window.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>The service refused the sign-in: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>no authorisation code</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>The sign-in was not completed within %n minute.</numerusform>
            <numerusform>The sign-in was not completed within %n minutes.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>Can't upload the image</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>Can't get a sign-in token</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>Can't get an access token</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>Can't get an access token</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>Can't read the account details</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>Can't read the account details</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>Can't read the albums</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>Can't read the pages</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>Can't read the albums of the pages</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Unknown error</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>Can't open the sign-in page</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>Can't create the folder</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>Can't create the folder</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>Can't read the folders</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>Can't read the folders</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>Can't create the album</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>Can't create the album</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>The image is too large for the service</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>No authorisation code came back</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>There is no blog to post to</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>No blogs available</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>No blogs available</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>No answer from the service</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>No album to upload into</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>The service's answer could not be read</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>The service returned an error</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Access denied</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>Can't check the permissions</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>Can't trade the authorisation code for a token</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>Can't start the upload</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>Can't continue the upload</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>Can't finish the upload</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>The image could not be encoded: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>There is no image to publish.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>No credential store was found: you stay signed in only until the program ends.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Made with</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Create a link that anyone can open</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Upload Directory</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>New album seen by: only me</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>New album seen by: friends</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>New album seen by: everyone</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Select Album:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Publish on behalf of </translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>The Program requires access to your photo albums and publish permission to upload photos on your behalf</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Anyone can see the new album</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Publishing</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Continue in your browser</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Sign Out</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>New Album</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Include location and camera details</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Show</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Open a photo to begin.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Look in:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Forward</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Parent Directory</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Create New Folder</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>List View</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Detail View</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Thumbnails View</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>sort</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Files of type:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>Attention!</translation>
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
        <translation>Size</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Image Properties</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(name not valid UTF-8)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</translation>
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
        <translation>Recent Files</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Interface Scale</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Interface Theme</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Initial Scale:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>Fit to view</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview window size (pixels)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Too large for this screen: the interface is shown at %1.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Strokes:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Hints Panel</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Under Image Window</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Under Settings Panel</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Use OS File Dialog</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Lock the Control Panel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Outer Glow</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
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
        <translation>Presets</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Preset List&lt;/b&gt;&lt;br/&gt;Choose a built-in or saved set of parameters.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Save Preset&lt;/b&gt;&lt;br/&gt;Save the current parameters under the name typed in the list.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Delete Preset&lt;/b&gt;&lt;br/&gt;Delete the selected saved preset.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Reset Preset&lt;/b&gt;&lt;br/&gt;Return to the parameters of the selected preset.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>New Folder</translation>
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
        <translation>Attention</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Don't save</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Do you want to save the changes?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Do you want to save the changes to %1?</translation>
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
        <translation>Inches</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Centimeters</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Millimeters</translation>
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
        <translation>Percent</translation>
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
        <translation>Blend Mode</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Invert</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Distance</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Size</translation>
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
        <translation>Switch between tabs and the split view</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Swap the views of the split view</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Set the view's background colour</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Compress (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Flip row order</translation>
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
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Quality</translation>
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
        <translation>Profile</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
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
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Interlaced</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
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
        <translation>None</translation>
    </message>
    <message>
        <source>LZW</source>
        <translation>LZW</translation>
    </message>
    <message>
        <source>Pack bits</source>
        <translation>Pack bits</translation>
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
        <translation>Division</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Whole</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Stripped</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Tiled</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Strip height</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Tile Width</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Tile Height</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Byte order</translation>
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
        <translation>Pixel Order</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Interleaved (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>Per channel (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Transparency</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Profile</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Layers</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG Quality</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Inside</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Outside</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>Light</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Dark</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>New Guidelines</translation>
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
        <translation>Crop</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Notice</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Question, Warning or Message</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>all strokes</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>only red strokes</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>only blue strokes</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Focus Correction</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Color Blur</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Level of Detail</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Sharpness</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Remove Noise</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Blending</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Darken</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Lighten</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Preview Window Size (pixels)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Smoothing &lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter sets the level of smoothness. The higher its value, the stronger the influence of the other parameters is.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Color Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter is used for alignment of colors to a uniform state that lets removing fringing and halos. It is especially effective in tandem with the previous parameter.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Level of Detail&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The parameter strengthens details on an image. Note that at higher values it can produce noise.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Sharpness&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; The parameter changes intensity of the lentikoing effect.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Remove Noise&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This option lets reducing the side effects which can appear on the image (digital noise, grain, artifacts).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Darken&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt; If the color of the pixel on the original image is lighter than the color of the pixel on the resulting image (after focusing), it is replaced by the darker pixel. The higher the value of the parameter, the darker are the pixels.  &lt;br&gt;The real result of focusing can be seen at value 100 (provided Lighten =100, too). However, it may cause noise. If the value is 0, the resulting image will coincide with the original image (provided Lighten =0).  </translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lighten&lt;/b&gt;&lt;/FONT&gt; &lt;br&gt;&lt;br&gt;If the color of the pixel on the original image is darker than the color of the pixel on the resulting image (after focusing), it is replaced by the lighter pixel. The higher the value of the parameter, the lighter are the pixels.  &lt;br&gt;The real result of focusing can be seen at value 100 (provided Darken =100, too). However, it may cause noise. If the value is 0, the resulting image will coincide with the original image (provided Darken =0). </translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preset List&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;In the &lt;b&gt;Presets&lt;/b&gt; field you can save favorite settings as a preset to use them in the future. When you launch the program, it uses the last used settings.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Save Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Save the current settings of as a Preset. &lt;br&gt;For this purpose type in the name of the new  preset in the &lt;b&gt;Presets&lt;/b&gt; field and press the button &lt;b&gt;Save&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Delete Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Press the button to delete the selected preset. </translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Reset Preset&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Reset to default settings of the current preset.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Memory insufficient.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>Unable to create document</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>All images (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Save Options</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Bad File Format</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Welcome to Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Open a photo with the Open button or drop it on the window. Choose a mode: &lt;b&gt;Lentiko&lt;/b&gt; sharpens blurred photos, &lt;b&gt;Tilt Shift&lt;/b&gt; and &lt;b&gt;Iris Blur&lt;/b&gt; blur around a sharp band or ellipse, &lt;b&gt;Motion Blur&lt;/b&gt; and &lt;b&gt;Radial Blur&lt;/b&gt; add movement. Press Run, then save the result.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Strokes</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Export Strokes</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Import Strokes</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>No strokes for saving</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</translation>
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
        <translation>The changes made with the tools will be lost! 
Continue?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Import Presets</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Export Presets</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Import Presets&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imports a list of presets from a file ending in ".lentiko".</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Export Presets&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Exports presets to a file ending in ".lentiko".</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Load Strokes</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Load Strokes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Loads strokes from a ".lenstrokes" file.</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Save Strokes</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Save Strokes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Saves the strokes to a ".lenstrokes" file.</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Show/Hide Strokes</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Show/Hide Strokes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Hidden strokes still act on the result.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Undo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Undoes the last stroke operation.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Redo&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Redoes the last undone stroke operation.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sharpens blurred photos and sets the focus where you want it.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Mode&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Select a processing mode.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Erase:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blurs the areas marked with red.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Background Defocus</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Blur</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Tool's Options</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Size&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;The width of a line drawn with the tool.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Protect Red Strokes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drawing blue leaves the red lines untouched.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Protect Red Strokes</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Protect Blue Strokes&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Drawing red leaves the blue lines untouched.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Protect Blue Strokes</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Opacity&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;How strongly a stroke acts.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Tilt-Shift</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Iris Blur</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Motion Blur</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Radial Blur</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Sharpens blurred images, wholly or where marked.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Tilt-Shift&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Leaves a sharp strip with a gradual blur towards the edges.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Iris Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blurs around a sharp ellipse or rectangle.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Motion Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Imitates straight camera motion.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Radial Blur&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Blurs around a point, as by zooming or rotating.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Preview</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Preview&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;This button switches on/off the quick preview area.  You can drag the frame or draw it anew on any part of the image, thus analyzing different parts of the photo. You can change the size of the preview area in the &lt;b&gt;Preferences&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Background Area</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Focus Area</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Background Area&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the areas that must stay as they are: the effect does not apply under red strokes.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Focus Area&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the areas the effect must apply to: blue strokes mark where it applies fully.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases strokes. Right-click the image to choose the size and which strokes it erases.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Overwrite this preset?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Delete this preset?</translation>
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
        <translation>Preview</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Fast Preview</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Full Processing</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Blur</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Bokeh Shape</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Smoothness</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Deformation</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Presets</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Overwrite this preset?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Delete this preset?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Attention</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Fast Preview&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;This option lets you try the settings on a smaller copy of the original image.&lt;br&gt; Processing will start automatically in the visible part of the image, every time you change a parameter or the effect area.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Full Processing&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt; The image in its original size will be processed with the chosen parameters.&lt;br&gt; Processing will start automatically in the visible part of the image, every time you change a parameter or the effect area.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Blur&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Intensity of the blur effect. The higher the value, the greater the blur is.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Bokeh Shape&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;All light spots in the out-of-focus area will take the selected shape. </translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Smoothness&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt; At the value = 0, the spots of light have the selected form. The higher the value, the more the edges of the light spots are blurry and out of focus. When decreasing the value, the center of the light spot is blurred and becomes more transparent. At the lowest value, the only contours of the shape remain visible.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt; Deformation&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;When the parameter is set to 0, the light spots have a polygonal shape. The higher the value, the more the edges of the polygon are curved outside, making it gradually look like a circle. The less the value, the more the edges are retracted inside the shape, turning the polygon into a star.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Rotation&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;The parameter defines the rotation angle of the polygon around its center.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Preset List&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;In the &lt;b&gt;Presets&lt;/b&gt; field you can save favorite settings as a preset to use them in the future. When you launch the program, it uses the last used settings.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Save Preset&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Save the current settings of as a Preset. &lt;br&gt;For this purpose type in the name of the new  preset in the &lt;b&gt;Presets&lt;/b&gt; field and press the button &lt;b&gt;Save&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Delete Preset&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Press the button to delete the selected preset. </translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Reset Preset&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Reset to default settings of the current preset.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Blur Area</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Blur Area&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Place, turn and shape the area that stays sharp; drag its lines to set the transition. A right click sets the blur.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Blur Area</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Foreground Area</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Blur Area&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the areas to blur: red strokes mark where the blur applies.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Foreground Area&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Paint over the areas that must stay sharp: blue strokes keep the blur away.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Eraser&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Erases strokes. Right-click the image to choose the size and which strokes it erases.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Ratio</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Fix size</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Freehand</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Custom</translation>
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
        <translation>Inch</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Centimeter</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>External Area</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Crop</translation>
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
        <translation>External Area</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;External Area&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Covers the image outside the crop frame with this colour, so that what the frame keeps stands out.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Opacity:</translation>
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
        <translation>Invalid size for crop operation.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Crop area outside of source rectangle.</translation>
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
        <translation>Style:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Delete all before import</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>If preset name already used, then</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Rename And Add</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Replace</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Lentiko preset</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Invalid source folder name</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Invalid target folder name</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>There are no files of supported types</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Cannot create folder</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Scanning of folders</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Processing %1 of %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Time remain</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>min</source>
        <translation>min</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>hour(s)</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>day(s)</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>The target folder lies inside the source folder tree</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 is a symbolic link; nothing is written through it.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>These files could not be processed:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>The image could not be processed</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>The format cannot save this image</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>Nothing was written: the results already there were kept, and no other file was to be processed.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>The target folder %1 was removed during the run, which stopped there.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>It is the result of an earlier run, made from %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>These files were left out:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Every file of the run was processed and saved.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Source Folder</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Target Folder</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Recursive scanning of folders</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, Best Quality</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, High Quality</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, Medium Quality</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, Original Bit Depth</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, Original Bit Depth</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Invalid source folder name</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Invalid target folder name</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Batch processing</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>Processed 3 of 10</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Time remain:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Preparing...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Process will be canceled, you are assured ?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Process is canceled, wait for end...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>Files already there that results would replace: %1. Replace them?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Auto Color Correction Options</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Algorithms</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Enhance Monochromatic Contrast</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Enhance Per Channel Contrast</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Target Colors &amp;&amp; Clipping</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Shadows clip</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Highlights clip</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Save as defaults</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Restore Defaults</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Levels</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Input levels</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Output levels</translation>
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
        <translation>Form</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Copies</translation>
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
        <translation>Landscape</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Page Setup</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Reset Margins</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Height</translation>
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
        <translation>inches</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>Fit to Page</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Background Color</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Page</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Poster</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Copies per Page</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>Horizontally</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>Vertically</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Spacing</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Pages</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Glue Margins</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Show Numbers</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Lines of Cut</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Properties...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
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
        <translation>Warning</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>No printer found</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>The printer %1 is no longer available.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>The printer %1 could not be opened.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>Printing into %1 failed: %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>The file that was there is kept as it was.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>This is not a regular file.</translation>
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
        <translation>inches</translation>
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
        <translation>in</translation>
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
        <translation>Opacity</translation>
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
        <translation>Background</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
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
        <translation>Fill Shape</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Color&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Click on the color square to open the Select Color dialog box.</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Aligned</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Scale</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source> º</source>
        <translation> º</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Opacity</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smoothing</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Stroke</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Width</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Set Points</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Pencil</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Smooth</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Auto</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Options</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Reds</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Yellows</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Greens</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Cyans</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Blues</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Magentas</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Hue</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Brightness</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Settings Not Read</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Saving Settings</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Settings Not Saved</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>a process that its lock file does not name</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>process %1 (%2) on %3</translation>
    </message>
</context>
</TS>