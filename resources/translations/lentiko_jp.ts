<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>着色</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>コントラスト</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>スムージング</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>しきい値</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>明るさ・コントラスト</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>色相・彩度</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>カラーバランス</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>階調の反転</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>2 階調化</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>白黒</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>角度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;角度&lt;/b&gt;&lt;br/&gt;効果が画像に広がる線の傾きを設定します。0 と 180 では水平、90 では垂直にぼかします。</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;距離&lt;/b&gt;&lt;br/&gt;効果が及ぶ範囲を画像の各点からのピクセル数で指定します。</translation>
    </message>
</context>
<context>
    <name>BlurRadial</name>
    <message>
        <source>Center</source>
        <translation>中心</translation>
    </message>
    <message>
        <source>Set Center</source>
        <translation>中心を設定</translation>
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
        <translation>ズーム</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>強さを連動</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>明部の強さ</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>暗部の強さ</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;ぼかしの中心&lt;/b&gt;&lt;br/&gt;照準アイコンを有効にして画像をクリックするか、白いマーカーを動かして位置を決めます。現在の座標は X と Y の欄に表示されます。</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;ぼかしの種類&lt;/b&gt;&lt;br/&gt;種類を選びます:&lt;b&gt;ズーム&lt;/b&gt;(中心から外へ)または&lt;b&gt;回転&lt;/b&gt;(中心点の周り)。</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;明部の強さ&lt;/b&gt;&lt;br/&gt;画像の明るい部分でのぼかしの強さです。</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;暗部の強さ&lt;/b&gt;&lt;br/&gt;画像の暗い部分でのぼかしの強さです。</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>色の選択</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>右クリックで色を消去します。</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>カラーオーバーレイ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;現在のカラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;四角を左クリックしてダイアログでカラーを選ぶか、カラーパレットから選ぶか、スポイトツールで画像からカラーを選びます。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>シフト</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>一般</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>ブレンドモード</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>明るさでブレンド</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>このレイヤー</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>下のレイヤー</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>通過</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>ディザ合成</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>通常</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>比較 (暗)</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>乗算</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>焼き込みカラー</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>比較 (明)</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>スクリーン</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>覆い焼きカラー</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>覆い焼き (リニア)</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>オーバーレイ</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>ソフトライト</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>ハードライト</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>差の絶対値</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>除外</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>減算</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>除算</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>ファイルから画像を読み込む</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>編集する画像ファイルを開きます</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>結果をファイルに保存</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>結果を画像ファイルとして保存します</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>結果を印刷</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>結果を印刷します</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>プログラムのヘルプを開きます</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>このプログラムについて</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>プログラムのバージョンと開発元を表示します</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>結果を画像に適用</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>効果を画像に適用して閉じます</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>プログラムの設定を変更します</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>画像全体に効果を計算します</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>最後の変更を元に戻します</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直し</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>元に戻した変更をやり直します</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>多数のファイルにまとめて効果を適用します</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共有</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>結果をオンラインで共有します</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>レイヤー %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>のコピー</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>グループ %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>選択範囲 %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>ワークスペースが定義されていません</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>ワークスペースは変更中です</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>マスクには適用できません</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>現在のチャンネルには適用できません</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>メモリが不足しています。</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>効果を計算できませんでした。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>既定</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>カスタムプリセットを削除</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>カスタムプリセットを保存</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>カスタムプリセットの保存を取り消す</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>互換性のないカラースペース</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>プリセット名「%1」は予約されています</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>プリセットを保存できませんでした: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>レイヤーマスクはロックされています</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>レイヤーのカラーデータはロックされています</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>レイヤーのアルファチャンネルはロックされています</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>レイヤーが選択されていません</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>複数のレイヤーが選択されています</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>レイヤーはラスターデータではありません</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>レイヤーにアクセスできません</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>レイヤーのすべてのデータがロックされています</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;手のひら&lt;/b&gt;&lt;br&gt;ドラッグで表示を移動します。ダブルクリックで画像をウィンドウに合わせます。</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;ズーム&lt;/b&gt;&lt;br&gt;クリックで拡大、Alt+クリックで縮小します。枠をドラッグするとその範囲を拡大します。</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;切り抜き&lt;/b&gt;&lt;br&gt;描いて調整した枠に合わせて画像を切り抜きます。</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>ドロップシャドウ</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>ベベル</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>デボス</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>エンボス</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>シャドウの不透明度</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>ハイライトの不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>スムージング</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>高度</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>深さ</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>シフト</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>確定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>停止</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>クリッピングされたレイヤー %1 個をクリッピングなしで書き込みます</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>クリッピングされたレイヤー %1 個をクリッピングなしで書き込みます</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>%1 個のレイヤーのマスクの濃度とぼかしは保持されません</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>%1 個のレイヤーのマスクの濃度とぼかしは保持されません</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>カラールックアップ</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>%1 個のレイヤーのベクトルマスクは保持されません</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>%1 個のレイヤーのベクトルマスクは保持されません</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>%1 個のレイヤーのレイヤー効果は保持されません</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>%1 個のレイヤーのレイヤー効果は保持されません</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>%1 個のレイヤーのノックアウトは保持されません</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>%1 個のレイヤーのノックアウトは保持されません</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>保存されたピクセルのない塗りつぶしレイヤー %1 個を空のレイヤーとして読み込みます</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>保存されたピクセルのない塗りつぶしレイヤー %1 個を空のレイヤーとして読み込みます</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>32 ビットファイルの 0..1 の範囲外のサンプルは切り詰められます</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>ダブルトーンのインキは保持されません: ファイルはグレースケールとして読み込まれます</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>「階調の反転」以外の調整レイヤー %1 個は書き込まれません</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>「階調の反転」以外の調整レイヤー %1 個は書き込まれません</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>ファイルを開けません</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>ファイルはシーケンシャルアクセスのみです！</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>メモリが不足しています。</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>この画像サイズは JPEG ファイルに保存できません。</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>対応していない圧縮方式: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>対応していない圧縮方式です！</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>PsdFileStruct を作成できません！</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>PSD ファイルの保存はまだ利用できません。</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>CRC エラー！</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>JpegFileStruct を作成できません！</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>TiffFileStruct を作成できません！</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>ファイルが破損しています！</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>画像データが途中で切れています！</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>画像の高さがゼロです！</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>画像が大きすぎます！</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>画像の幅がゼロです！</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>無効なビット深度です！</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>カラープロファイルが大きすぎて JPEG ファイルに保存できません。</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>対応していないビット深度です！</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>対応していないカラースペースです！</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>対応していない予測子です！</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>対応していないサンプル形式です！</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>昇順</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>降順</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>フォルダー:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>ファイル名</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>形式</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>名前を付けて保存</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>開く</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>開くファイルを選択</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>開くファイルを選択</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>名前の変更(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>削除(&amp;D)</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>隠しファイルを表示(&amp;H)</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>新しいフォルダー(&amp;N)</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>注意! 失われるデータ:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>カラースペース</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>ビット深度</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Nuvra 情報</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 は既に存在します。
置き換えますか?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
ファイルが見つかりません。
ファイル名が正しいか確認してください。</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>画像</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW 画像</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>オプションを表示</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>オプションを隠す</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>ユーザーによってキャンセルされました</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>無効なファイル形式</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>「%1」を削除してもよろしいですか?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>選択した %1 個の項目を削除してもよろしいですか?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>「%1」はごみ箱に移動できないため、完全に削除されます。削除してもよろしいですか?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>選択した %1 個の項目を削除してもよろしいですか?そのうち %2 個はごみ箱に移動できないため、完全に削除されます。</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>次の項目を削除できませんでした:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>ほか %1 件</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>これはフォルダーで、画像ファイルではありません。</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>これは名前付きパイプで、画像ファイルではありません。</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>これはソケットで、画像ファイルではありません。</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>これはデバイスで、画像ファイルではありません。</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>これは通常のファイルではありません。</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>そのまま残してあり、何も保存されていません。</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>既存のファイル %1 には書き込めません</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>%2 個のレイヤーレコードのうち %1 個が失われます: レコードが破損した箇所で終わっています</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>%2 個のレイヤーレコードのうち %1 個が失われます: レコードが破損した箇所で終わっています</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>%1 個のレイヤーレコードで、破損したブロック以降のブロックは読み込まれません</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>%1 個のレイヤーレコードで、破損したブロック以降のブロックは読み込まれません</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>サポートされていない描画モードのレイヤー %1 個を通常として読み込みます</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>サポートされていない描画モードのレイヤー %1 個を通常として読み込みます</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>レイヤー %1 個のチャンネル別ブレンド条件は保持されません</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>レイヤー %1 個のチャンネル別ブレンド条件は保持されません</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>グループ %1 個のブレンド条件は保持されません</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>グループ %1 個のブレンド条件は保持されません</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>レイヤー %1 個の塗りの不透明度を不透明度として読み込みます</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>レイヤー %1 個の塗りの不透明度を不透明度として読み込みます</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>調整レイヤー「%2」%1 個を空のレイヤーとして読み込みます</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>調整レイヤー「%2」%1 個を空のレイヤーとして読み込みます</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>パターン塗りつぶしレイヤー %1 個を空のレイヤーとして読み込みます</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>パターン塗りつぶしレイヤー %1 個を空のレイヤーとして読み込みます</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>トーンカーブ</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>明るさ・コントラスト</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>色相・彩度</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>カラーバランス</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>白黒</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>露光量</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>自然な彩度</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>チャンネルミキサー</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>レンズフィルター</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>特定色域の選択</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>グラデーションマップ</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>ポスタリゼーション</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>2 階調化</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>この画像サイズは %1 ファイルに保存できません: 一辺は最大 %2 ピクセルです。</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>この画像サイズは %1 ファイルに保存できません: 一辺は最大 %2 ピクセルです。%3 ファイルならそれ以上を保存できます。</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>保存が終わる前に、別のファイルが一時ファイルの場所に置かれました。ファイルは元のままで、何も保存されていません。</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>ファイルが破損しています: ZIP 圧縮された画像データを展開できません。</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>レイヤー「%1」は PSD ファイルに保存できません: %2 x %3 ピクセルですが、PSD ファイルの一辺は最大 %4 ピクセルです。PSB ファイルならそれ以上を保存できます。</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>レイヤー「%1」のマスクは PSD ファイルに保存できません: %2 x %3 ピクセルですが、PSD ファイルの一辺は最大 %4 ピクセルです。PSB ファイルならそれ以上を保存できます。</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>固定枠でプレビュー</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>初期設定に戻す</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>後</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>前</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>光彩（内側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>明るさ</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>シャドウ（内側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>実行</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>実行(&amp;R)</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>ヘルプ(&amp;H)...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>バージョン情報: NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>バッチ処理...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>適用</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>開く(&amp;O)...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>保存(&amp;S)...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>印刷(&amp;P)...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>NUVRA ウェブサイト</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>環境設定...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>ヘルプ(&amp;H)</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>%1 ホームページ...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>ヘルプ</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>ヘルプをブラウザーで開けませんでした。</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>このページをブラウザーで開いてください:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>画像に合わせる</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>サムネイルをクリックまたはドラッグして表示位置を移動します。ズームは入力欄、スライダー、ボタンで変更できます。</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>ナビゲーター</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>拡大率</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>縮小</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>拡大</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>不明なフィルター</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>フィルター設定のエラー</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>このプリセットを上書きしますか?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>このプリセットを削除しますか?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>%1 で共有</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>%1 に公開</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>画像を準備しています...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>「ログイン」を押して %1 にログインしてください</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>エラーが発生しました</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>接続しています...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>説明:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>アップロードしています...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>画像を公開しました。「表示」を押すと確認できます</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>ログイン中:</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>公開範囲:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>自分のみ</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>友人と家族</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>全員</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>自分のみ (非公開の投稿)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>ブログを選択:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>サービスに接続できません</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>サービスから応答がありませんでした。</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>ブラウザーを開けませんでした。</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>サインインするには、このアドレスをブラウザーで開いてください:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>ブラウザーのウィンドウが開かない場合は、このアドレスをブラウザーで開いてください:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>要求が大きすぎます。</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>不正な要求です。</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>見つかりません。</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>これは Lentiko が待っているサインインではありません。</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>サインインは完了しませんでした。このウィンドウは閉じてかまいません。</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">サインインしました。このウィンドウを閉じて Lentiko に戻ってください。</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>ブラウザーでのサインインの手順は完了しました。Lentiko に戻ってください。サインインできたかどうかは Lentiko に表示されます。このウィンドウは閉じてかまいません。</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>このサインインはすでに終了しています。このウィンドウは閉じてかまいません。</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>サービスがサインインを拒否しました: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>認証コードがありません</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>%n 分以内にサインインが完了しませんでした。</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>画像をアップロードできません</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>サインイン用のトークンを取得できません</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>アクセストークンを取得できません</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>アクセストークンを取得できません</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>アカウント情報を取得できません</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>アカウント情報を取得できません</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>アルバムを取得できません</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>ページを取得できません</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>ページのアルバムを取得できません</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>不明なエラー</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>サインインページを開けません</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>フォルダーを取得できません</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>フォルダーを取得できません</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>アルバムを作成できません</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>アルバムを作成できません</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>画像がサービスの上限を超えています</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>認証コードが返されませんでした</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>投稿できるブログがありません</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>利用できるブログがありません</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>利用できるブログがありません</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>サービスから応答がありません</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>アップロード先のアルバムがありません</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>サービスの応答を読み取れません</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>サービスがエラーを返しました</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>アクセスが拒否されました</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>権限を確認できません</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>認証コードを交換できません</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>アップロードを開始できません</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>アップロードを続行できません</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>アップロードを完了できません</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>画像をエンコードできませんでした: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>公開する画像がありません。</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>資格情報ストアが見つかりません。プログラムを終了するまでの間だけサインインが保たれます。</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>作成ツール: </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新しいアルバム</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>誰でも開けるリンクを作成する</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>アップロード先フォルダー</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>新しいアルバムの公開範囲: 自分のみ</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>新しいアルバムの公開範囲: 友人</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>新しいアルバムの公開範囲: 全員</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>アルバムを選択:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>公開する名義:</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>写真アルバムへのアクセスと、あなたに代わって写真をアップロードする公開の許可が必要です</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>新しいアルバムは誰でも見られます</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>公開</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>ブラウザーで続けてください</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>サインアウト</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>新しいアルバム</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>位置情報とカメラ情報を含める</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>ログイン</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>アップロード</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>表示</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>写真を開いて始めましょう。</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>場所:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>戻る</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>進む</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>親フォルダー</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>新しいフォルダーを作成</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>リスト表示</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>詳細表示</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>サムネイル表示</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>並べ替え</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>ファイルの種類:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>注意!</translation>
    </message>
</context>
<context>
    <name>NuvraFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>種類</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>変更日</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>画像のプロパティ</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(名前が有効な UTF-8 ではありません)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>「%1」の名前は有効な UTF-8 ではないため、別のファイルを指している可能性があります。ここでは開くことも、名前の変更、移動、削除もできません。</translation>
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
        <translation>最近使ったファイル</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>デフォルト</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>環境設定</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>言語</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>インターフェースの拡大率</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>インターフェースのテーマ</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>初期表示倍率:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>ウィンドウに合わせる</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビューウィンドウのサイズ (ピクセル)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>この画面には大きすぎます。インターフェイスは %1 で表示されます。</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>ストローク:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>ヒントパネル</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>画像ウィンドウの下</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>設定パネルの下</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>非表示</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>OS のファイルダイアログを使う</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>コントロールパネルを固定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>光彩（外側）</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>範囲</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>スプレッド</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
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
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;プリセット一覧&lt;/b&gt;&lt;br/&gt;組み込みまたは保存済みのパラメータの組を選びます。</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;プリセットを保存&lt;/b&gt;&lt;br/&gt;現在のパラメータを一覧に入力した名前で保存します。</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;プリセットを削除&lt;/b&gt;&lt;br/&gt;選択した保存済みプリセットを削除します。</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;プリセットに戻す&lt;/b&gt;&lt;br/&gt;選択したプリセットのパラメータに戻します。</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>新しいフォルダー</translation>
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
        <translation>%1 バイト</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>確認</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>保存しない(&amp;D)</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>保存(&amp;S)</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>変更を保存しますか?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>%1 への変更を保存しますか?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>センチメートル</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>ミリメートル</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>ポイント</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>パイカ</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>パーセント</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>サテン</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>描画モード</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>反転</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>距離</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>サイズ</translation>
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
        <translation>タブ表示と分割表示を切り替えます</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>分割表示でビューを入れ替えます</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>ビューの背景色を設定します</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>圧縮 (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>行の順序を反転</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>画質</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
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
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>インターレース</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>圧縮</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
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
        <translation>分割</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>全体</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>ストリップ</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>タイル</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>ストリップあたりの行数</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>タイルの幅</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>タイルの高さ</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>バイト順序</translation>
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
        <translation>ピクセル順序</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>インターリーブ (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>チャンネルごと (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>透明部分</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>プロファイル</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>レイヤー</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>JPEG 画質</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>内側</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>中央</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>外側</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>ライト</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>ダーク</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>新規ガイド</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>手のひら</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>ズーム</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>切り抜き</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>質問、警告、またはメッセージ</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>すべてのストローク</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>赤いストロークのみ</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>青いストロークのみ</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>ピント補正</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>スムージング</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>カラーぼかし</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>ディテールのレベル</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>シャープネス</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>ノイズ除去</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>ブレンド</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>暗く</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>明るく</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>プレビューウィンドウのサイズ (ピクセル)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;スムージング&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;滑らかさの度合いを設定します。値が大きいほど、ほかのパラメーターの効果が強くなります。</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;カラーぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;色を均一にそろえ、色のにじみやハローを取り除きます。前のパラメーターと組み合わせると特に効果的です。</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ディテールのレベル&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像のディテールを強調します。値を大きくするとノイズが出ることがあります。</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;シャープネス&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;シャープ効果の強さを変更します。</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ノイズ除去&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;画像に現れることがある副作用 (デジタルノイズ、粒状感、アーティファクト) を抑えます。</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;暗く&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元画像のピクセルが結果 (ピント補正後) より明るい場合、暗い方のピクセルに置き換えます。値が大きいほどピクセルは暗くなります。&lt;br&gt;値 100 (明るくも 100 の場合) で補正の効果がすべて表れますが、ノイズが出ることがあります。値 0 (明るくも 0 の場合) では結果は元画像と同じになります。</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;明るく&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;元画像のピクセルが結果 (ピント補正後) より暗い場合、明るい方のピクセルに置き換えます。値が大きいほどピクセルは明るくなります。&lt;br&gt;値 100 (暗くも 100 の場合) で補正の効果がすべて表れますが、ノイズが出ることがあります。値 0 (暗くも 0 の場合) では結果は元画像と同じになります。</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセット一覧&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;プリセット&lt;/b&gt;欄では、よく使う設定をプリセットとして保存し、あとで使えます。起動時には前回使った設定が使われます。</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットを保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在の設定をプリセットとして保存します。&lt;br&gt;&lt;b&gt;プリセット&lt;/b&gt;欄に新しいプリセットの名前を入力して &lt;b&gt;保存&lt;/b&gt; を押してください。</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットを削除&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;選択したプリセットを削除します。</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットをリセット&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;現在のプリセットの設定に戻します。</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>メモリが不足しています。</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>ドキュメントを作成できません</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>すべての画像 (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>保存オプション</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>不正なファイル形式</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko へようこそ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;「開く」ボタンで写真を開くか、ウィンドウにドロップしてください。モードを選びます: &lt;b&gt;Lentiko&lt;/b&gt; はぼけた写真をシャープにし、&lt;b&gt;ティルトシフト&lt;/b&gt;と&lt;b&gt;虹彩ぼかし&lt;/b&gt;はシャープな帯や楕円の周りをぼかし、&lt;b&gt;モーションブラー&lt;/b&gt;と&lt;b&gt;放射状ぼかし&lt;/b&gt;は動きを加えます。「実行」を押して結果を保存します。</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>ストローク</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>ストロークの書き出し</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>ストロークの読み込み</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>保存するストロークがありません</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>ファイル「%1」を開けません。名前が有効な UTF-8 ではないため、このプログラムでは扱えません。ファイル名を変更してから、もう一度開いてください。</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>ツールで加えた変更は失われます。
続行しますか?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>プリセットを読み込む</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>プリセットを書き出す</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットを読み込む&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;「.lentiko」ファイルからプリセットの一覧を読み込みます。</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プリセットを書き出す&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;プリセットを「.lentiko」ファイルに書き出します。</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>ストロークを読み込む</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ストロークを読み込む&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;「.lenstrokes」ファイルからストロークを読み込みます。</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>ストロークを保存</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ストロークを保存&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークを「.lenstrokes」ファイルに保存します。</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>ストロークの表示/非表示</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ストロークの表示/非表示&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;非表示のストロークも結果に作用します。</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>元に戻す</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;元に戻す&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後のストローク操作を取り消します。</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>やり直す</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;やり直す&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;最後に取り消したストローク操作をやり直します。</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ぼけた写真をシャープにし、好きな場所にピントを合わせます。</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;モード&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;処理モードを選びます。</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>消去:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>モード:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;赤で印を付けた部分をぼかします。</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>背景ぼかし</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>ツールのオプション</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;サイズ&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ツールで描く線の幅です。</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>サイズ</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;赤いストロークを保護&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;青で描いても赤い線は変わりません。</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>赤いストロークを保護</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;青いストロークを保護&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;赤で描いても青い線は変わりません。</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>青いストロークを保護</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;不透明度&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークの効きの強さです。</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>読み込む</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>終了</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>ティルトシフト</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>虹彩ぼかし</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>モーションブラー</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>放射状ぼかし</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ぼけた画像を全体または印を付けた部分でシャープにします。</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ティルトシフト&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;シャープな帯を残し、端に向かって徐々にぼかします。</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;虹彩ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;シャープな楕円または長方形の周りをぼかします。</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;モーションブラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カメラの直線的な動きを再現します。</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;放射状ぼかし&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ズームや回転のように、一点の周りをぼかします。</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;プレビュー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;クイックプレビュー領域のオン/オフを切り替えます。枠をドラッグしたり、画像の任意の場所に描き直したりして、写真のさまざまな部分を確認できます。領域のサイズは&lt;b&gt;環境設定&lt;/b&gt;で変更できます。</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>背景領域</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>フォーカス領域</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;背景領域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;そのまま残したい部分を塗ります。赤いストロークの下には効果がかかりません。</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;フォーカス領域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;効果をかけたい部分を塗ります。青いストロークの部分に効果が完全にかかります。</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークを消します。画像を右クリックすると、サイズと消すストロークを選べます。</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>このプリセットを上書きしますか?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>このプリセットを削除しますか?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>プレビュー</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>高速プレビュー</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>フル処理</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>ぼかし</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>ボケの形</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>なめらかさ</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>変形</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>回転</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>削除</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>このプリセットを上書きしますか？</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>このプリセットを削除しますか？</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;高速プレビュー&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;縮小した画像のコピーで設定を試せます。&lt;br&gt; パラメータや効果範囲を変えるたびに、画像の表示部分で処理が自動的に始まります。</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;フル処理&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;選んだパラメータで画像を元のサイズのまま処理します。&lt;br&gt; パラメータや効果範囲を変えるたびに、画像の表示部分で処理が自動的に始まります。</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;ぼかし&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ぼかしの強さです。値が大きいほど強くぼけます。</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;ボケの形&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;ピントの外れた部分の光の点が、選んだ形になります。</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;なめらかさ&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;0 では光の点が選んだ形そのものになります。値を上げると縁がやわらかくぼけ、下げると中心がぼけて透けていき、最小値では形の輪郭だけが残ります。</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;変形&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;0 では光の点が多角形になります。値を上げると辺が外側にふくらんで円に近づき、下げると辺が内側にへこんで星形になります。</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;回転&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;多角形を中心のまわりに回す角度です。</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;プリセット一覧&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;&lt;b&gt;プリセット&lt;/b&gt;欄に気に入った設定を保存して後で使えます。起動時には最後に使った設定が使われます。</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;プリセットの保存&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;現在の設定をプリセットとして保存します。&lt;br&gt;&lt;b&gt;プリセット&lt;/b&gt;欄に新しい名前を入力して&lt;b&gt;保存&lt;/b&gt;を押してください。</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;プリセットの削除&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;選んだプリセットを削除します。</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;プリセットのリセット&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;現在のプリセットの値に戻します。</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>ぼかし範囲</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;ぼかし範囲&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;シャープに残す範囲を配置・回転・変形します。線をドラッグすると移行幅を設定できます。右クリックでぼかしの強さを設定します。</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>ぼかし領域</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>前景領域</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>消しゴム</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;ぼかし領域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ぼかしたい部分を塗ります。赤いストロークの部分にぼかしがかかります。</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;前景領域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;シャープに保ちたい部分を塗ります。青いストロークの部分にはぼかしがかかりません。</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;消しゴム&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;ストロークを消します。画像を右クリックすると、サイズと消すストロークを選べます。</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>サイズ固定</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>リセット</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>自由</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>カスタム</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>オリジナル</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>ピクセル</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>インチ</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>センチメートル</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>外側の領域</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>切り抜き</translation>
    </message>
    <message>
        <source>max %1 x %2</source>
        <translation>最大 %1 x %2</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>外側の領域</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;外側の領域&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;切り抜き枠の外側をこの色で覆い、枠の中を見やすくします。</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>不透明度:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>注意</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>切り抜きのサイズが無効です。</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>切り抜き範囲が画像の外にあります。</translation>
    </message>
</context>
<context>
    <name>PresetDlgClass</name>
    <message>
        <source>Import/Export</source>
        <translation>読み込み/書き出し</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>スタイル:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>すべて選択</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>読み込み前にすべて削除</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>プリセット名が既にある場合:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>名前を変えて追加</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>置き換え</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>読み込み</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>書き出し</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Lentiko プリセット</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>ソースフォルダー名が無効です</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>保存先フォルダー名が無効です</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>対応する形式のファイルがありません</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>フォルダーを作成できません</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>フォルダーを走査しています</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>%2 件中 %1 件目を処理中</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>残り時間</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>秒</translation>
    </message>
    <message>
        <source>min</source>
        <translation>分</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>日</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>保存先フォルダーがソースフォルダーのツリー内にあります</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 はシンボリックリンクです。リンク先には何も書き込みません。</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>次のファイルを処理できませんでした:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>画像を処理できませんでした</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>この形式ではこの画像を保存できません</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>何も書き込まれていません。既にある結果はそのまま残し、ほかに処理するファイルはありませんでした。</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>処理中に保存先フォルダー %1 が削除されたため、処理はそこで止まりました。</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>処理中に保存先フォルダー %1 が移動または置き換えられたため、処理はそこで止まりました。結果は %2 にあります。</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>以前の実行で %1 から作成された結果です。</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>以前の実行で %1 から作成された結果と同じ名前で、その形式には別物と判別できる印がありません。</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>次のファイルは対象外にしました:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>フォルダー「%1」を開けません。名前が有効な UTF-8 ではないため、このプログラムでは扱えません。フォルダー名を変更してから、もう一度バッチ処理を実行してください。</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>この処理のファイルはすべて処理され、保存されました。</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>ソースフォルダー</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>保存先フォルダー</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>サブフォルダーも走査</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>保存形式</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>開始</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG、最高画質</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG、高画質</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG、中画質</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF、元のビット深度</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG、元のビット深度</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>ソースフォルダー名が無効です</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>保存先フォルダー名が無効です</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>バッチ処理</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>10 件中 3 件処理済み</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>残り時間:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>準備中...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>処理を中止します。よろしいですか?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>処理を中止しました。終了を待っています...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>結果で置き換えられる既存のファイル: %1 件。置き換えますか?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>自動カラー補正のオプション</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>アルゴリズム</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>モノクロのコントラストを強調</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>チャンネルごとにコントラストを強調</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>ターゲットカラーとクリッピング</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>シャドウのクリップ</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>ハイライトのクリップ</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>既定値として保存</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>既定値に戻す</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>レベル補正</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>入力レベル</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>出力レベル</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>フォーム</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>印刷</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>解像度</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>部数</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>用紙の向き</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>縦</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>横</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>ページ設定</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>余白をリセット</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>倍率</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>高さ</translation>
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
        <translation>インチ</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>ページに合わせる</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>枠</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>背景色</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>ポスター</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>ページあたりの枚数</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>横方向</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>縦方向</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>間隔</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>ページ数</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>のりしろ</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>ページ番号</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>裁断線</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>プロパティ...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>キャンセル</translation>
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
        <translation>警告</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>プリンターが見つかりません</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>プリンター %1 は使用できなくなりました。</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>プリンター %1 を開けませんでした。</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>%1 への印刷に失敗しました: %2。</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>既存のファイルはそのまま残されています。</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>通常のファイルではありません。</translation>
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
        <translation>インチ</translation>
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
        <translation>インチ</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>位置</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>トランジション</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>シェイプの塗り</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;カラー&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;カラーの四角をクリックすると［カラーの選択］ダイアログボックスが開きます。</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>ディザ</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>レイヤーに整列</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>比率</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>回転</translation>
    </message>
    <message>
        <source> º</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>不透明度</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかさ</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>初期設定</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>境界線</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>幅</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>プリセット</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>チャンネル</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>ポイントを設定</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>鉛筆</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>滑らかに</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自動</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>オプション...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>マスター</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>レッド系</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>イエロー系</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>グリーン系</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>シアン系</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>ブルー系</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>マゼンタ系</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>色相</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>彩度</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>明度</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>設定ファイル %1 は通常のファイルではないため、読み込まれませんでした。プログラムは既定の設定で動作し、ファイルはそのまま残します。今行った変更は保存されません。</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>設定ファイル %1 は %2 MB を超えており、プログラムが書き込むどのファイルよりもはるかに大きいため、読み込まれませんでした。プログラムは既定の設定で動作し、ファイルはそのまま残します。今行った変更は保存されません。</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>設定ファイル %1 を読み込めませんでした (%2)。プログラムは既定の設定で動作し、ファイルはそのまま残します。今行った変更は保存されません。</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>設定が読み込まれていません</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>設定を保存しています</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>設定ファイル %1 はまだ書き込めません。別のプログラムが使用しているか、そのフォルダーが応答していない可能性があります。書き込めるようになりしだい設定を保存します。最大 %2 秒間待機します。</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>最後の変更はまだ保存できていません。別のプログラムが設定ファイル %1 を %2 秒間保持していました (%3)。前回設定を保存してからの変更 (ウィンドウのサイズと位置を含む) はファイルに書き込まれていません。プログラムは終了時にもう一度試み、それも失敗した場合はログに記録します。</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>最後の変更を設定ファイル %1 に保存できませんでした。理由はログに記録されています。前回設定を保存してからの変更 (ウィンドウのサイズと位置を含む) は失われます。</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>最後の変更を保存できませんでした。設定ファイル %1 のフォルダーが %2 秒間応答しませんでした (応答しなくなったネットワークフォルダーなどのマウントされたフォルダー)。前回設定を保存してからの変更 (ウィンドウのサイズと位置を含む) は失われます。</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>設定が保存されていません</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>ロックファイルに名前が記されていないプロセス</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>プロセス %1 (%2)、ホスト %3</translation>
    </message>
</context>
</TS>