<?xml version='1.0' encoding='utf-8'?>
<!DOCTYPE TS>
<TS version="2.1" language="ru">
<context>
    <name>Adj_BlackAndWhiteUIClass</name>
    <message>
        <source>Coloration</source>
        <translation>Тонирование</translation>
    </message>
</context>
<context>
    <name>Adj_BrightnessContrastUIClass</name>
    <message>
        <source>Brightness</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Contrast</source>
        <translation>Контраст</translation>
    </message>
</context>
<context>
    <name>Adj_PosterizeUIClass</name>
    <message>
        <source>Sample</source>
        <translation>Шаг</translation>
    </message>
    <message>
        <source>Simple</source>
        <translation>Сглаживание</translation>
    </message>
</context>
<context>
    <name>Adj_ThresholdUIClass</name>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
</context>
<context>
    <name>Adjustments</name>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Кривые</translation>
    </message>
    <message>
        <source>Brigtness/Contrast</source>
        <translation>Яркость/Контраст</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Цветовой тон/Насыщенность</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Цветовой баланс</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инверсия</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Порог</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Постеризация</translation>
    </message>
    <message>
        <source>Black &amp;&amp; White</source>
        <translation>Чёрно-белое</translation>
    </message>
</context>
<context>
    <name>BlurMotion</name>
    <message>
        <source>Angle</source>
        <translation>Угол</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>HINT_MotionAngle</source>
        <translation>&lt;b&gt;Угол&lt;/b&gt;&lt;br/&gt;Задаёт наклон линии, вдоль которой эффект распространяется по изображению. При 0 и 180 размытие горизонтальное, при 90 — вертикальное.</translation>
    </message>
    <message>
        <source>HINT_MotionDistance</source>
        <translation>&lt;b&gt;Расстояние&lt;/b&gt;&lt;br/&gt;Задаёт область действия эффекта в пикселях (относительно каждой точки изображения).</translation>
    </message>
</context>
<context>
    <name>BlurRadial</name>
    <message>
        <source>Center</source>
        <translation>Центр</translation>
    </message>
    <message>
        <source>Set Center</source>
        <translation>Задать центр</translation>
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
        <translation>Наезд</translation>
    </message>
    <message>
        <source>Spin</source>
        <translation>Вращение</translation>
    </message>
    <message>
        <source>Link of Amounts</source>
        <translation>Связать силы</translation>
    </message>
    <message>
        <source>Amount Light</source>
        <translation>Сила светлых</translation>
    </message>
    <message>
        <source>Amount Dark</source>
        <translation>Сила тёмных</translation>
    </message>
    <message>
        <source>HINT_RadialCenterGroup</source>
        <translation>&lt;b&gt;Центр размытия&lt;/b&gt;&lt;br/&gt;Чтобы задать положение, включите значок прицела и щёлкните по изображению или передвиньте белый маркер. Текущие координаты показаны в полях X и Y.</translation>
    </message>
    <message>
        <source>HINT_RadialZoomSpinGroup</source>
        <translation>&lt;b&gt;Тип размытия&lt;/b&gt;&lt;br/&gt;Выберите тип: &lt;b&gt;Наезд&lt;/b&gt; (от центра) или &lt;b&gt;Вращение&lt;/b&gt; (вокруг центральной точки).</translation>
    </message>
    <message>
        <source>HINT_RadialAmountLight</source>
        <translation>&lt;b&gt;Сила светлых&lt;/b&gt;&lt;br/&gt;Сила размытия в светлых участках изображения.</translation>
    </message>
    <message>
        <source>HINT_RadialAmountDark</source>
        <translation>&lt;b&gt;Сила тёмных&lt;/b&gt;&lt;br/&gt;Сила размытия в тёмных участках изображения.</translation>
    </message>
</context>
<context>
    <name>Brushes</name>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
</context>
<context>
    <name>ColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
    <message>
        <source>Right-click clears the color.</source>
        <translation>Щелчок правой кнопкой очищает цвет.</translation>
    </message>
</context>
<context>
    <name>ColorOverlayUIClass</name>
    <message>
        <source>Color Overlay</source>
        <translation>Наложение цвета</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Текущий цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите цвет в диалоге щелчком левой кнопкой по квадрату, в палитре цветов или инструментом «Пипетка» на изображении.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
</context>
<context>
    <name>ColorStrokeUIClass</name>
    <message>
        <source>Color Stroke</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Сдвиг</translation>
    </message>
</context>
<context>
    <name>CombinerUIClass</name>
    <message>
        <source>General</source>
        <translation>Общие</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Channels</source>
        <translation>Каналы</translation>
    </message>
    <message>
        <source>Blend If</source>
        <translation>Наложение по яркости</translation>
    </message>
    <message>
        <source>This Layer</source>
        <translation>Этот слой</translation>
    </message>
    <message>
        <source>Underlying Layer</source>
        <translation>Нижележащий слой</translation>
    </message>
</context>
<context>
    <name>Combiners</name>
    <message>
        <source>Pass Through</source>
        <translation>Пропустить</translation>
    </message>
    <message>
        <source>Dissolve</source>
        <translation>Растворение</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Обычный</translation>
    </message>
    <message>
        <source>Darken</source>
        <translation>Затемнение</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Умножение</translation>
    </message>
    <message>
        <source>Color Burn</source>
        <translation>Затемнение основы</translation>
    </message>
    <message>
        <source>Lighten</source>
        <translation>Замена светлым</translation>
    </message>
    <message>
        <source>Screen</source>
        <translation>Экран</translation>
    </message>
    <message>
        <source>Color Dodge</source>
        <translation>Осветление основы</translation>
    </message>
    <message>
        <source>Linear Dodge</source>
        <translation>Линейный осветлитель</translation>
    </message>
    <message>
        <source>Overlay</source>
        <translation>Перекрытие</translation>
    </message>
    <message>
        <source>Soft Light</source>
        <translation>Мягкий свет</translation>
    </message>
    <message>
        <source>Hard Light</source>
        <translation>Жёсткий свет</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>Разница</translation>
    </message>
    <message>
        <source>Exclusion</source>
        <translation>Исключение</translation>
    </message>
    <message>
        <source>Subtract</source>
        <translation>Вычитание</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделение</translation>
    </message>
</context>
<context>
    <name>CommonText</name>
    <message>
        <source>Load image from file</source>
        <translation>Загрузить изображение из файла</translation>
    </message>
    <message>
        <source>HINT_LoadImage</source>
        <translation>Открыть файл изображения для обработки</translation>
    </message>
    <message>
        <source>Save result image into file</source>
        <translation>Сохранить результат в файл</translation>
    </message>
    <message>
        <source>HINT_SaveImage</source>
        <translation>Сохранить результат как файл изображения</translation>
    </message>
    <message>
        <source>Print result image on printer</source>
        <translation>Напечатать результат</translation>
    </message>
    <message>
        <source>HINT_Print</source>
        <translation>Напечатать результат</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>HINT_Help</source>
        <translation>Открыть справку программы</translation>
    </message>
    <message>
        <source>About the program</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>HINT_Info</source>
        <translation>Показать версию и разработчика программы</translation>
    </message>
    <message>
        <source>Apply the result to the image</source>
        <translation>Применить результат к изображению</translation>
    </message>
    <message>
        <source>HINT_Apply</source>
        <translation>Применить эффект к изображению и закрыть</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>BTN_OPTION_HINT</source>
        <translation>Изменить настройки программы</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>HINT_Run</source>
        <translation>Рассчитать эффект для всего изображения</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>Отменить последнее изменение</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>Повторить только что отменённое изменение</translation>
    </message>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>BTN_BATCH_HINT</source>
        <translation>Применить эффект сразу ко многим файлам</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Поделиться</translation>
    </message>
    <message>
        <source>BTN_SHARE_HINT</source>
        <translation>Поделиться результатом в интернете</translation>
    </message>
</context>
<context>
    <name>Document</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Layer %1</source>
        <translation>Слой %1</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>копия</translation>
    </message>
    <message>
        <source>Group %1</source>
        <translation>Группа %1</translation>
    </message>
    <message>
        <source>Selection %1</source>
        <translation>Выделение %1</translation>
    </message>
</context>
<context>
    <name>DocumentFilters</name>
    <message>
        <source>Work Space not defined</source>
        <translation>Рабочая область не задана</translation>
    </message>
    <message>
        <source>Work Space in transaction</source>
        <translation>Рабочая область изменяется</translation>
    </message>
    <message>
        <source>Not applicable to the mask</source>
        <translation>Неприменимо к маске</translation>
    </message>
    <message>
        <source>Not applicable to current channel set</source>
        <translation>Неприменимо к текущему набору каналов</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Недостаточно памяти.</translation>
    </message>
<message>
        <source>The effect could not be computed.</source>
        <translation>Не удалось рассчитать эффект.</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Заказной</translation>
    </message>
    <message>
        <source>Delete custom preset</source>
        <translation>Удалить свой набор</translation>
    </message>
    <message>
        <source>Save custom preset</source>
        <translation>Сохранить свой набор</translation>
    </message>
    <message>
        <source>Cancel save custom preset</source>
        <translation>Отменить сохранение своего набора</translation>
    </message>
    <message>
        <source>Incompatible Color Space</source>
        <translation>Несовместимое цветовое пространство</translation>
    </message>
    <message>
        <source>Preset name &quot;%1&quot; reservied</source>
        <translation>Имя набора «%1» зарезервировано</translation>
    </message>
    <message>
        <source>The presets could not be saved: %1</source>
        <translation>Не удалось сохранить наборы: %1</translation>
    </message>
    <message>
        <source>Layer mask data locked</source>
        <translation>Маска слоя заблокирована</translation>
    </message>
    <message>
        <source>Layer color data locked</source>
        <translation>Цветовые данные слоя заблокированы</translation>
    </message>
    <message>
        <source>Layer alpha channel locked</source>
        <translation>Альфа-канал слоя заблокирован</translation>
    </message>
    <message>
        <source>No layer selected</source>
        <translation>Слой не выбран</translation>
    </message>
    <message>
        <source>More than one layer selected</source>
        <translation>Выбрано несколько слоёв</translation>
    </message>
    <message>
        <source>Layer data has non-raster type</source>
        <translation>Слой не растровый</translation>
    </message>
    <message>
        <source>Layer inaccessible</source>
        <translation>Слой недоступен</translation>
    </message>
    <message>
        <source>All layer data locked</source>
        <translation>Все данные слоя заблокированы</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
    <message>
        <source>HINT_HandTool</source>
        <translation>&lt;b&gt;Рука&lt;/b&gt;&lt;br&gt;Перетаскивание сдвигает вид; двойной щелчок вписывает изображение в окно.</translation>
    </message>
    <message>
        <source>HINT_ZoomTool</source>
        <translation>&lt;b&gt;Масштаб&lt;/b&gt;&lt;br&gt;Щелчок увеличивает, Alt+щелчок уменьшает; рамка, обведённая мышью, увеличивается на весь вид.</translation>
    </message>
    <message>
        <source>HINT_CropTool</source>
        <translation>&lt;b&gt;Кадрирование&lt;/b&gt;&lt;br&gt;Обрезает изображение по рамке, которую вы рисуете и настраиваете.</translation>
    </message>
</context>
<context>
    <name>DropShadowUIClass</name>
    <message>
        <source>Drop Shadow</source>
        <translation>Тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>EmbossEffect</name>
    <message>
        <source>Bevel</source>
        <translation>Фаска</translation>
    </message>
    <message>
        <source>BaseEmboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Scarf</source>
        <translation>Вдавленное тиснение</translation>
    </message>
</context>
<context>
    <name>EmbossUIClass</name>
    <message>
        <source>Emboss</source>
        <translation>Тиснение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Shadow Opacity</source>
        <translation>Непрозрачность тени</translation>
    </message>
    <message>
        <source>Highlight Opacity</source>
        <translation>Непрозрачность света</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Altitude</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Depth</source>
        <translation>Глубина</translation>
    </message>
    <message>
        <source>Border</source>
        <translation>Сдвиг</translation>
    </message>
</context>
<context>
    <name>EvalProgressBar</name>
    <message>
        <source>Commit</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>progress bar button</comment>
        <translation>Остановить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>progress bar button</comment>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>FileFormat</name>
    <message>
        <source>%1 clipped layer is written unclipped</source>
        <translation>Обтравочный слой записан без обтравки: %1</translation>
    </message>
    <message>
        <source>%1 clipped layers are written unclipped</source>
        <translation>Обтравочные слои записаны без обтравки: %1</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layer are not kept</source>
        <translation>Плотность и растушёвка маски слоя не сохранены: %1</translation>
    </message>
    <message>
        <source>mask density and feather of %1 layers are not kept</source>
        <translation>Плотность и растушёвка масок слоёв не сохранены: %1</translation>
    </message>
    <message>
        <source>Color Lookup</source>
        <translation>Поиск цвета</translation>
    </message>
    <message>
        <source>vector mask of %1 layer is not kept</source>
        <translation>Векторная маска слоя не сохранена: %1</translation>
    </message>
    <message>
        <source>vector masks of %1 layers are not kept</source>
        <translation>Векторные маски слоёв не сохранены: %1</translation>
    </message>
    <message>
        <source>layer effects of %1 layer are not kept</source>
        <translation>Эффекты слоя не сохранены: %1</translation>
    </message>
    <message>
        <source>layer effects of %1 layers are not kept</source>
        <translation>Эффекты слоёв не сохранены: %1</translation>
    </message>
    <message>
        <source>knockout of %1 layer is not kept</source>
        <translation>Выбивка слоя не сохранена: %1</translation>
    </message>
    <message>
        <source>knockout of %1 layers is not kept</source>
        <translation>Выбивка слоёв не сохранена: %1</translation>
    </message>
    <message>
        <source>%1 fill layer without stored pixels is read as an empty layer</source>
        <translation>Слой заливки без сохранённых пикселей читается как пустой слой: %1</translation>
    </message>
    <message>
        <source>%1 fill layers without stored pixels are read as empty layers</source>
        <translation>Слои заливки без сохранённых пикселей читаются как пустые слои: %1</translation>
    </message>
    <message>
        <source>samples of a 32-bit file outside 0..1 are clamped</source>
        <translation>Значения 32-битного файла вне 0..1 ограничены</translation>
    </message>
    <message>
        <source>duotone inks are not kept: the file is read as gray</source>
        <translation>Краски дуплекса не сохранены: файл читается в градациях серого</translation>
    </message>
    <message>
        <source>%1 adjustment layer other than Invert is not written</source>
        <translation>Корректирующий слой, кроме «Инверсии», не записан: %1</translation>
    </message>
    <message>
        <source>%1 adjustment layers other than Invert are not written</source>
        <translation>Корректирующие слои, кроме «Инверсии», не записаны: %1</translation>
    </message>
    <message>
        <source>Can not open file</source>
        <translation>Не удаётся открыть файл</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>File is sequential!</source>
        <translation>Файл допускает только последовательный доступ!</translation>
    </message>
    <message>
        <source>Memory insufficient.</source>
        <translation>Недостаточно памяти.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a JPEG file.</source>
        <translation>Изображение такого размера нельзя сохранить в файле JPEG.</translation>
    </message>
    <message>
        <source>Unsupported compression: %1</source>
        <translation>Неподдерживаемое сжатие: %1</translation>
    </message>
    <message>
        <source>Unsupported compression!</source>
        <translation>Неподдерживаемое сжатие!</translation>
    </message>
    <message>
        <source>Can not create PsdFileStruct!</source>
        <translation>Не удаётся создать PsdFileStruct!</translation>
    </message>
    <message>
        <source>Saving PSD files is not available yet.</source>
        <translation>Сохранение файлов PSD пока недоступно.</translation>
    </message>
    <message>
        <source>CRC error!</source>
        <translation>Ошибка CRC!</translation>
    </message>
    <message>
        <source>Can not create JpegFileStruct!</source>
        <translation>Не удаётся создать JpegFileStruct!</translation>
    </message>
    <message>
        <source>Can not create TiffFileStruct!</source>
        <translation>Не удаётся создать TiffFileStruct!</translation>
    </message>
    <message>
        <source>Damaged file!</source>
        <translation>Файл повреждён!</translation>
    </message>
    <message>
        <source>Image data is truncated!</source>
        <translation>Данные изображения обрезаны!</translation>
    </message>
    <message>
        <source>Image height is zero!</source>
        <translation>Высота изображения равна нулю!</translation>
    </message>
    <message>
        <source>Image is too large!</source>
        <translation>Изображение слишком большое!</translation>
    </message>
    <message>
        <source>Image width is zero!</source>
        <translation>Ширина изображения равна нулю!</translation>
    </message>
    <message>
        <source>Invalid bit depth!</source>
        <translation>Недопустимая глубина цвета!</translation>
    </message>
    <message>
        <source>The colour profile is too large for a JPEG file.</source>
        <translation>Цветовой профиль слишком велик для файла JPEG.</translation>
    </message>
    <message>
        <source>Unsupported bit depth!</source>
        <translation>Неподдерживаемая глубина цвета!</translation>
    </message>
    <message>
        <source>Unsupported color space!</source>
        <translation>Неподдерживаемое цветовое пространство!</translation>
    </message>
    <message>
        <source>Unsupported predictor!</source>
        <translation>Неподдерживаемый предиктор!</translation>
    </message>
    <message>
        <source>Unsupported sample format!</source>
        <translation>Неподдерживаемый формат отсчётов!</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Sort Ascending</source>
        <translation>По возрастанию</translation>
    </message>
    <message>
        <source>Sort Descending</source>
        <translation>По убыванию</translation>
    </message>
    <message>
        <source>LookIn</source>
        <translation>В папке:</translation>
    </message>
    <message>
        <source>Directory</source>
        <translation>Папка</translation>
    </message>
    <message>
        <source>FileName</source>
        <translation>Имя файла</translation>
    </message>
    <message>
        <source>FileType</source>
        <translation>Формат</translation>
    </message>
    <message>
        <source>AcceptSave</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save as</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>AcceptOpen</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Select one or more files to open</source>
        <translation>Выберите файлы для открытия</translation>
    </message>
    <message>
        <source>Select file to open</source>
        <translation>Выберите файл для открытия</translation>
    </message>
    <message>
        <source>Reject</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Rename</source>
        <translation>&amp;Переименовать</translation>
    </message>
    <message>
        <source>&amp;Delete</source>
        <translation>&amp;Удалить</translation>
    </message>
    <message>
        <source>Show &amp;hidden files</source>
        <translation>Показать &amp;скрытые файлы</translation>
    </message>
    <message>
        <source>&amp;New Folder</source>
        <translation>&amp;Новая папка</translation>
    </message>
    <message>
        <source>Sort</source>
        <translation>Сортировка</translation>
    </message>
    <message>
        <source>Attention! Lost data:</source>
        <comment>Attention</comment>
        <translation>Внимание! Будут потеряны:</translation>
    </message>
    <message>
        <source>Transparency</source>
        <comment>Attention</comment>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <comment>Attention</comment>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>EXIF/IPTC</source>
        <comment>Attention</comment>
        <translation>EXIF/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <comment>Attention</comment>
        <translation>Слои</translation>
    </message>
    <message>
        <source>Color Space</source>
        <comment>Attention</comment>
        <translation>Цветовое пространство</translation>
    </message>
    <message>
        <source>Bit Depth</source>
        <comment>Attention</comment>
        <translation>Глубина цвета</translation>
    </message>
    <message>
        <source>Nuvra Info</source>
        <comment>Attention</comment>
        <translation>Данные Nuvra</translation>
    </message>
    <message>
        <source>%1 already exists.
Do you want to replace it?</source>
        <translation>%1 уже существует.
Заменить?</translation>
    </message>
    <message>
        <source>%1
File not found.
Please verify the correct file name was given.</source>
        <translation>%1
Файл не найден.
Проверьте правильность имени файла.</translation>
    </message>
    <message>
        <source>Image types</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>RAW Images</source>
        <translation>RAW-изображения</translation>
    </message>
    <message>
        <source>Show Options</source>
        <translation>Показать параметры</translation>
    </message>
    <message>
        <source>Hide Options</source>
        <translation>Скрыть параметры</translation>
    </message>
    <message>
        <source>Canceled by user</source>
        <translation>Отменено пользователем</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>Are you sure you want to delete '%1'?</source>
        <translation>Удалить «%1»?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items?</source>
        <translation>Удалить выбранные элементы (%1)?</translation>
    </message>
    <message>
        <source>'%1' cannot be moved to the trash and will be deleted permanently. Are you sure you want to delete it?</source>
        <translation>«%1» нельзя переместить в корзину: удаление будет безвозвратным. Удалить?</translation>
    </message>
    <message>
        <source>Are you sure you want to delete the %1 selected items? %2 of them cannot be moved to the trash and will be deleted permanently.</source>
        <translation>Удалить выбранные элементы (%1)? Часть из них (%2) нельзя переместить в корзину: они будут удалены безвозвратно.</translation>
    </message>
    <message>
        <source>These could not be deleted:</source>
        <translation>Не удалось удалить:</translation>
    </message>
    <message>
        <source>and %1 more</source>
        <translation>и ещё %1</translation>
    </message>
    <message>
        <source>This is a folder, not an image file.</source>
        <translation>Это папка, а не файл изображения.</translation>
    </message>
    <message>
        <source>This is a named pipe, not an image file.</source>
        <translation>Это именованный канал, а не файл изображения.</translation>
    </message>
    <message>
        <source>This is a socket, not an image file.</source>
        <translation>Это сокет, а не файл изображения.</translation>
    </message>
    <message>
        <source>This is a device, not an image file.</source>
        <translation>Это устройство, а не файл изображения.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Это не обычный файл.</translation>
    </message>
    <message>
        <source>It is left as it was; nothing was saved.</source>
        <translation>Ничего не изменено и не сохранено.</translation>
    </message>
    <message>
        <source>Existing file %1 is not writable</source>
        <translation>Существующий файл %1 недоступен для записи</translation>
    </message>
    <message>
        <source>%1 of %2 layer records is lost: the records end at a damaged one</source>
        <translation>Потеряна %1 из %2 записей слоёв: записи обрываются на повреждённой</translation>
    </message>
    <message>
        <source>%1 of %2 layer records are lost: the records end at a damaged one</source>
        <translation>Потеряно записей слоёв: %1 из %2; записи обрываются на повреждённой</translation>
    </message>
    <message>
        <source>the blocks of %1 layer record after a damaged one are not read</source>
        <translation>блоки %1 записи слоя после повреждённого блока не прочитаны</translation>
    </message>
    <message>
        <source>the blocks of %1 layer records after a damaged one are not read</source>
        <translation>блоки записей слоёв (%1) после повреждённого блока не прочитаны</translation>
    </message>
    <message>
        <source>%1 layer in a blend mode that is not supported is read as Normal</source>
        <translation>Слой в неподдерживаемом режиме наложения читается как «Обычный»: %1</translation>
    </message>
    <message>
        <source>%1 layers in blend modes that are not supported are read as Normal</source>
        <translation>Слои в неподдерживаемых режимах наложения читаются как «Обычный»: %1</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layer are not kept</source>
        <translation>Диапазоны наложения отдельных каналов не сохраняются у слоёв: %1</translation>
    </message>
    <message>
        <source>per-channel Blend If ranges of %1 layers are not kept</source>
        <translation>Диапазоны наложения отдельных каналов не сохраняются у слоёв: %1</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 group are not kept</source>
        <translation>Диапазоны наложения не сохраняются у групп: %1</translation>
    </message>
    <message>
        <source>Blend If ranges of %1 groups are not kept</source>
        <translation>Диапазоны наложения не сохраняются у групп: %1</translation>
    </message>
    <message>
        <source>fill opacity of %1 layer is read as its opacity</source>
        <translation>Непрозрачность заливки читается как непрозрачность слоя у слоёв: %1</translation>
    </message>
    <message>
        <source>fill opacity of %1 layers is read as their opacity</source>
        <translation>Непрозрачность заливки читается как непрозрачность слоя у слоёв: %1</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layer is read as an empty layer</source>
        <translation>Корректирующие слои «%2» читаются как пустые слои: %1</translation>
    </message>
    <message>
        <source>%1 %2 adjustment layers are read as empty layers</source>
        <translation>Корректирующие слои «%2» читаются как пустые слои: %1</translation>
    </message>
    <message>
        <source>%1 pattern fill layer is read as an empty layer</source>
        <translation>Слои заливки узором читаются как пустые слои: %1</translation>
    </message>
    <message>
        <source>%1 pattern fill layers are read as empty layers</source>
        <translation>Слои заливки узором читаются как пустые слои: %1</translation>
    </message>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Curves</source>
        <translation>Кривые</translation>
    </message>
    <message>
        <source>Brightness/Contrast</source>
        <translation>Яркость/Контрастность</translation>
    </message>
    <message>
        <source>Hue/Saturation</source>
        <translation>Цветовой тон/Насыщенность</translation>
    </message>
    <message>
        <source>Color Balance</source>
        <translation>Цветовой баланс</translation>
    </message>
    <message>
        <source>Black &amp; White</source>
        <translation>Черно-белое</translation>
    </message>
    <message>
        <source>Exposure</source>
        <translation>Экспозиция</translation>
    </message>
    <message>
        <source>Vibrance</source>
        <translation>Сочность</translation>
    </message>
    <message>
        <source>Channel Mixer</source>
        <translation>Микширование каналов</translation>
    </message>
    <message>
        <source>Photo Filter</source>
        <translation>Фотофильтр</translation>
    </message>
    <message>
        <source>Selective Color</source>
        <translation>Выборочная коррекция цвета</translation>
    </message>
    <message>
        <source>Gradient Map</source>
        <translation>Карта градиента</translation>
    </message>
    <message>
        <source>Posterize</source>
        <translation>Постеризация</translation>
    </message>
    <message>
        <source>Threshold</source>
        <translation>Изогелия</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side.</source>
        <translation>Изображение такого размера нельзя сохранить в файл %1: сторона не больше %2 пикселей.</translation>
    </message>
    <message>
        <source>The image size cannot be stored in a %1 file: it holds at most %2 pixels a side; a %3 file holds more.</source>
        <translation>Изображение такого размера нельзя сохранить в файл %1: сторона не больше %2 пикселей; файл %3 вмещает больше.</translation>
    </message>
    <message>
        <source>Another file took the place of the temporary file before the save was finished. The file is left as it was; nothing was saved.</source>
        <translation>Другой файл занял место временного файла до завершения сохранения. Файл оставлен как был; ничего не сохранено.</translation>
    </message>
    <message>
        <source>Damaged file: its ZIP-compressed image data cannot be unpacked.</source>
        <translation>Файл повреждён: его сжатые ZIP данные изображения невозможно распаковать.</translation>
    </message>
    <message>
        <source>The layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Слой «%1» нельзя сохранить в файл PSD: его размер %2 x %3 пикселей, а сторона файла PSD не больше %4 пикселей; файл PSB вмещает больше.</translation>
    </message>
    <message>
        <source>The mask of the layer &quot;%1&quot; cannot be stored in a PSD file: it is %2 x %3 pixels, and a PSD file holds at most %4 pixels a side; a PSB file holds more.</source>
        <translation>Маску слоя «%1» нельзя сохранить в файл PSD: её размер %2 x %3 пикселей, а сторона файла PSD не больше %4 пикселей; файл PSB вмещает больше.</translation>
    </message>
</context>
<context>
    <name>FilterFooter</name>
    <message>
        <source>Preview Fixed Box</source>
        <translation>Просмотр в фиксированной рамке</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Восстановить значения</translation>
    </message>
</context>
<context>
    <name>ImageWindow</name>
    <message>
        <source>After</source>
        <translation>После</translation>
    </message>
    <message>
        <source>Before</source>
        <translation>До</translation>
    </message>
</context>
<context>
    <name>InnerGlowUIClass</name>
    <message>
        <source>Inner Glow</source>
        <translation>Внутреннее свечение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Яркость</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>InnerShadowUIClass</name>
    <message>
        <source>Inner Shadow</source>
        <translation>Внутренняя тень</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Choke</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
</context>
<context>
    <name>MacMenu</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Выполнить</translation>
    </message>
    <message>
        <source>&amp;Run</source>
        <translation>&amp;Выполнить</translation>
    </message>
    <message>
        <source>&amp;help...</source>
        <translation>&amp;Справка...</translation>
    </message>
    <message>
        <source>About NUVRA</source>
        <translation>О программе NUVRA</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выйти из</translation>
    </message>
    <message>
        <source>Batch processing...</source>
        <translation>Пакетная обработка...</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>&amp;Open...</source>
        <translation>&amp;Открыть...</translation>
    </message>
    <message>
        <source>&amp;Save...</source>
        <translation>&amp;Сохранить...</translation>
    </message>
    <message>
        <source>&amp;Print...</source>
        <translation>&amp;Печать...</translation>
    </message>
    <message>
        <source>NUVRA web-site</source>
        <translation>Сайт NUVRA</translation>
    </message>
    <message>
        <source>Preferences...</source>
        <translation>Настройки...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Справка</translation>
    </message>
    <message>
        <source>%1 home page...</source>
        <translation>Домашняя страница %1...</translation>
    </message>
</context>
<context>
    <name>MacMenuBar</name>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
</context>
<context>
    <name>Nuvra::ActionSet</name>
    <message>
        <source>Help</source>
        <translation>Справка</translation>
    </message>
    <message>
        <source>The help could not be opened in a browser.</source>
        <translation>Не удалось открыть справку в браузере.</translation>
    </message>
    <message>
        <source>Open this page in a browser:</source>
        <translation>Откройте эту страницу в браузере:</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
</context>
<context>
    <name>Nuvra::DataView::Navigator</name>
    <message>
        <source>Fit image</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>NAVIGATOR_HINT</source>
        <translation>Щёлкните или перетащите в миниатюре, чтобы сдвинуть вид; масштаб меняется полем, ползунком или кнопками.</translation>
    </message>
    <message>
        <source>Navigator</source>
        <translation>Навигатор</translation>
    </message>
    <message>
        <source>Scaling</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Reduce Scale</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>Increase Scale</source>
        <translation>Увеличить масштаб</translation>
    </message>
</context>
<context>
    <name>Nuvra::PluginUI</name>
    <message>
        <source>Unknown filter</source>
        <translation>Неизвестный фильтр</translation>
    </message>
    <message>
        <source>Error of filter setting</source>
        <translation>Ошибка настройки фильтра</translation>
    </message>
</context>
<context>
    <name>Nuvra::PresetsUI</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Перезаписать этот набор?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Удалить этот набор?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
</context>
<context>
    <name>Nuvra::Publish</name>
    <message>
        <source>Share on %1</source>
        <translation>Поделиться в %1</translation>
    </message>
    <message>
        <source>%1 Publishing</source>
        <translation>Публикация в %1</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Preparing image...</source>
        <translation>Подготовка изображения...</translation>
    </message>
    <message>
        <source>Press 'Login' to log in %1</source>
        <translation>Нажмите «Войти», чтобы войти в %1</translation>
    </message>
    <message>
        <source>An error occurred!</source>
        <translation>Произошла ошибка!</translation>
    </message>
    <message>
        <source>Connecting...</source>
        <translation>Подключение...</translation>
    </message>
    <message>
        <source>Write something:</source>
        <translation>Описание:</translation>
    </message>
    <message>
        <source>Uploading...</source>
        <translation>Загрузка...</translation>
    </message>
    <message>
        <source>Image published. Press 'Show' to check it out</source>
        <translation>Изображение опубликовано. Нажмите «Показать», чтобы посмотреть</translation>
    </message>
    <message>
        <source>You've signed in as </source>
        <translation>Вы вошли как</translation>
    </message>
    <message>
        <source>Who can see it:</source>
        <translation>Кто может видеть:</translation>
    </message>
    <message>
        <source>Only you</source>
        <translation>Только вы</translation>
    </message>
    <message>
        <source>Your friends and family</source>
        <translation>Ваши друзья и семья</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Only you (a private post)</source>
        <translation>Только вы (личная запись)</translation>
    </message>
    <message>
        <source>Select Blog:</source>
        <translation>Выберите блог:</translation>
    </message>
    <message>
        <source>Can't reach the service</source>
        <translation>Сервис недоступен</translation>
    </message>
    <message>
        <source>The service sent no answer.</source>
        <translation>Сервис не ответил.</translation>
    </message>
    <message>
        <source>Your browser could not be opened.</source>
        <translation>Не удалось открыть браузер.</translation>
    </message>
    <message>
        <source>Open this address in a browser to sign in:</source>
        <translation>Чтобы войти, откройте этот адрес в браузере:</translation>
    </message>
    <message>
        <source>If no browser window opened, open this address in one:</source>
        <translation>Если окно браузера не открылось, откройте этот адрес в браузере:</translation>
    </message>
    <message>
        <source>The request was too large.</source>
        <translation>Запрос слишком велик.</translation>
    </message>
    <message>
        <source>Bad request.</source>
        <translation>Неверный запрос.</translation>
    </message>
    <message>
        <source>Not found.</source>
        <translation>Не найдено.</translation>
    </message>
    <message>
        <source>This is not the sign-in that Lentiko is waiting for.</source>
        <translation>Это не тот вход, которого ожидает Lentiko.</translation>
    </message>
    <message>
        <source>Sign-in was not completed. You can close this window.</source>
        <translation>Вход не выполнен. Это окно можно закрыть.</translation>
    </message>
    <message>
        <source>You are signed in. You can close this window and return to Lentiko.</source>
        <translation type="vanished">Вход выполнен. Закройте это окно и вернитесь в Lentiko.</translation>
    </message>
    <message>
        <source>The sign-in in the browser is done. Return to Lentiko: it shows whether the sign-in worked. You can close this window.</source>
        <translation>Вход в браузере завершён. Вернитесь в Lentiko: там будет видно, удался ли вход. Это окно можно закрыть.</translation>
    </message>
    <message>
        <source>This sign-in has already ended. You can close this window.</source>
        <translation>Этот вход уже завершён. Это окно можно закрыть.</translation>
    </message>
    <message>
        <source>The service refused the sign-in: %1</source>
        <translation>Сервис отклонил вход: %1</translation>
    </message>
    <message>
        <source>no authorisation code</source>
        <translation>нет кода авторизации</translation>
    </message>
    <message numerus="yes">
        <source>The sign-in was not completed within %n minute(s).</source>
        <translation>
            <numerusform>Вход не выполнен за %n минуту.</numerusform>
            <numerusform>Вход не выполнен за %n минуты.</numerusform>
            <numerusform>Вход не выполнен за %n минут.</numerusform>
        </translation>
    </message>
    <message>
        <source>Can't upload image</source>
        <translation>Не удалось загрузить изображение</translation>
    </message>
    <message>
        <source>Can't get token</source>
        <translation>Не удалось получить токен входа</translation>
    </message>
    <message>
        <source>Can't get access token</source>
        <translation>Не удалось получить токен доступа</translation>
    </message>
    <message>
        <source>Can't get auth token</source>
        <translation>Не удалось получить токен доступа</translation>
    </message>
    <message>
        <source>Can't get user info</source>
        <translation>Не удалось получить данные учётной записи</translation>
    </message>
    <message>
        <source>Can't get account info</source>
        <translation>Не удалось получить данные учётной записи</translation>
    </message>
    <message>
        <source>Can't get albums</source>
        <translation>Не удалось получить альбомы</translation>
    </message>
    <message>
        <source>Can't get pages</source>
        <translation>Не удалось получить страницы</translation>
    </message>
    <message>
        <source>Can't get page albums</source>
        <translation>Не удалось получить альбомы страниц</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Can't open the sign-in page</source>
        <translation>Не удалось открыть страницу входа</translation>
    </message>
    <message>
        <source>Can't create folder</source>
        <translation>Не удалось создать папку</translation>
    </message>
    <message>
        <source>CreatingFolder Error</source>
        <translation>Не удалось создать папку</translation>
    </message>
    <message>
        <source>GettingFolderTree Error</source>
        <translation>Не удалось получить папки</translation>
    </message>
    <message>
        <source>Error during folder tree construction</source>
        <translation>Не удалось получить папки</translation>
    </message>
    <message>
        <source>Can't create default album</source>
        <translation>Не удалось создать альбом</translation>
    </message>
    <message>
        <source>Can't create custom album</source>
        <translation>Не удалось создать альбом</translation>
    </message>
    <message>
        <source>url-encoded image data is too big</source>
        <translation>Изображение слишком велико для сервиса</translation>
    </message>
    <message>
        <source>authCode is empty</source>
        <translation>Код авторизации не получен</translation>
    </message>
    <message>
        <source>No blogs available for posting</source>
        <translation>Нет блога для публикации</translation>
    </message>
    <message>
        <source>No blogs aviable</source>
        <translation>Нет доступных блогов</translation>
    </message>
    <message>
        <source>No blogs avilable</source>
        <translation>Нет доступных блогов</translation>
    </message>
    <message>
        <source>No answer from the service</source>
        <translation>Нет ответа от сервиса</translation>
    </message>
    <message>
        <source>No album to upload into</source>
        <translation>Нет альбома для загрузки</translation>
    </message>
    <message>
        <source>Error in json structure</source>
        <translation>Не удалось прочитать ответ сервиса</translation>
    </message>
    <message>
        <source>API returned an error</source>
        <translation>Сервис вернул ошибку</translation>
    </message>
    <message>
        <source>Access denied</source>
        <translation>Доступ запрещён</translation>
    </message>
    <message>
        <source>Can't check permissions</source>
        <translation>Не удалось проверить разрешения</translation>
    </message>
    <message>
        <source>Can't exchange code</source>
        <translation>Не удалось обменять код авторизации</translation>
    </message>
    <message>
        <source>UpploadStart Error</source>
        <translation>Не удалось начать загрузку</translation>
    </message>
    <message>
        <source>UpploadAppend Error</source>
        <translation>Не удалось продолжить загрузку</translation>
    </message>
    <message>
        <source>UpploadFinishError</source>
        <translation>Не удалось завершить загрузку</translation>
    </message>
    <message>
        <source>The image could not be encoded: %1</source>
        <translation>Не удалось закодировать изображение: %1</translation>
    </message>
    <message>
        <source>There is no image to publish.</source>
        <translation>Нет изображения для публикации.</translation>
    </message>
    <message>
        <source>No credential store was found: you stay signed in only until the program ends.</source>
        <translation>Хранилище учётных данных не найдено: вход сохранится только до закрытия программы.</translation>
    </message>
    <message>
        <source>Made with </source>
        <translation>Сделано в </translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Create a link that anyone can open</source>
        <translation>Создать ссылку, которую может открыть любой</translation>
    </message>
    <message>
        <source>Upload Directory</source>
        <translation>Папка для загрузки</translation>
    </message>
    <message>
        <source>New album seen by: only me</source>
        <translation>Новый альбом видят: только я</translation>
    </message>
    <message>
        <source>New album seen by: friends</source>
        <translation>Новый альбом видят: друзья</translation>
    </message>
    <message>
        <source>New album seen by: everyone</source>
        <translation>Новый альбом видят: все</translation>
    </message>
    <message>
        <source>Select album:</source>
        <translation>Выберите альбом:</translation>
    </message>
    <message>
        <source>Publish on behalf of </source>
        <translation>Опубликовать от имени</translation>
    </message>
    <message>
        <source>The Program requires access to your photo albums and publish permission to upload photos on your behalf</source>
        <translation>Программе нужен доступ к вашим фотоальбомам и разрешение загружать фотографии от вашего имени</translation>
    </message>
    <message>
        <source>Anyone can see the new album</source>
        <translation>Новый альбом могут видеть все</translation>
    </message>
</context>
<context>
    <name>publishui</name>
    <message>
        <source>Publishing</source>
        <translation>Публикация</translation>
    </message>
    <message>
        <source>Continue in your browser</source>
        <translation>Продолжите в браузере</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Sign Out</source>
        <translation>Выйти</translation>
    </message>
    <message>
        <source>New Album</source>
        <translation>Новый альбом</translation>
    </message>
    <message>
        <source>Include location and camera details</source>
        <translation>Включить местоположение и данные камеры</translation>
    </message>
    <message>
        <source>Login</source>
        <translation>Войти</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Show</source>
        <translation>Показать</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>Nuvra::ShellWindow</name>
    <message>
        <source>Open a photo to begin.</source>
        <translation>Откройте фотографию, чтобы начать.</translation>
    </message>
</context>
<context>
    <name>NuvraFileDialogClass</name>
    <message>
        <source>Look in:</source>
        <translation>Папка:</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Назад</translation>
    </message>
    <message>
        <source>Forward</source>
        <translation>Вперёд</translation>
    </message>
    <message>
        <source>Parent Directory</source>
        <translation>Родительская папка</translation>
    </message>
    <message>
        <source>Create New Folder</source>
        <translation>Создать папку</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Список</translation>
    </message>
    <message>
        <source>Detail View</source>
        <translation>Таблица</translation>
    </message>
    <message>
        <source>Thumbnails View</source>
        <translation>Миниатюры</translation>
    </message>
    <message>
        <source>sort</source>
        <translation>сортировка</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>Тип файлов:</translation>
    </message>
    <message>
        <source>Attention!</source>
        <translation>Внимание!</translation>
    </message>
</context>
<context>
    <name>NuvraFileSystemModel</name>
    <message>
        <source>Name</source>
        <translation>Имя</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>Kind</source>
        <comment>type of file column</comment>
        <translation>Тип</translation>
    </message>
    <message>
        <source>Date Modified</source>
        <translation>Дата изменения</translation>
    </message>
    <message>
        <source>Image Properties</source>
        <translation>Свойства изображения</translation>
    </message>
    <message>
        <source>(name not valid UTF-8)</source>
        <translation>(имя не в кодировке UTF-8)</translation>
    </message>
    <message>
        <source>The name of '%1' is not valid UTF-8, so it could stand for another file: it cannot be opened, renamed, moved or deleted here.</source>
        <translation>Имя «%1» не является допустимой строкой UTF-8 и может обозначать другой файл: здесь его нельзя открыть, переименовать, переместить или удалить.</translation>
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
        <translation>Недавние файлы</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Язык</translation>
    </message>
    <message>
        <source>Interface Scale</source>
        <translation>Масштаб интерфейса</translation>
    </message>
    <message>
        <source>Interface Theme</source>
        <translation>Тема интерфейса</translation>
    </message>
    <message>
        <source>Initial Scale:</source>
        <translation>Начальный масштаб:</translation>
    </message>
    <message>
        <source>Fit to view</source>
        <translation>По размеру окна</translation>
    </message>
    <message>
        <source>100%</source>
        <translation>100%</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна предпросмотра (пиксели)</translation>
    </message>
    <message>
        <source>Too large for this screen: the interface is shown at %1.</source>
        <translation>Слишком крупно для этого экрана: интерфейс показан в масштабе %1.</translation>
    </message>
    <message>
        <source>Strokes:</source>
        <translation>Штрихи:</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Hints Panel</source>
        <translation>Панель подсказок</translation>
    </message>
    <message>
        <source>Under Image Window</source>
        <translation>Под окном изображения</translation>
    </message>
    <message>
        <source>Under Settings Panel</source>
        <translation>Под панелью настроек</translation>
    </message>
    <message>
        <source>Hide</source>
        <translation>Скрыть</translation>
    </message>
    <message>
        <source>Use OS File Dialog</source>
        <translation>Системный диалог файлов</translation>
    </message>
    <message>
        <source>Lock the Control Panel</source>
        <translation>Закрепить панель управления</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>OuterGlowUIClass</name>
    <message>
        <source>Outer Glow</source>
        <translation>Внешнее свечение</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Spread</source>
        <translation>Размах</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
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
        <translation>Наборы</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;Список наборов&lt;/b&gt;&lt;br/&gt;Выберите встроенный или сохранённый набор параметров.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;Сохранить набор&lt;/b&gt;&lt;br/&gt;Сохраняет текущие параметры под именем, введённым в списке.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;Удалить набор&lt;/b&gt;&lt;br/&gt;Удаляет выбранный сохранённый набор.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;Сбросить набор&lt;/b&gt;&lt;br/&gt;Возвращает параметры выбранного набора.</translation>
    </message>
</context>
<context>
    <name>QApplication</name>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>New Folder</source>
        <translation>Новая папка</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>%1 TB</source>
        <translation>%1 ТБ</translation>
    </message>
    <message>
        <source>%1 GB</source>
        <translation>%1 ГБ</translation>
    </message>
    <message>
        <source>%1 MB</source>
        <translation>%1 МБ</translation>
    </message>
    <message>
        <source>%1 KB</source>
        <translation>%1 КБ</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 байт</translation>
    </message>
</context>
<context>
    <name>QuitDialog</name>
    <message>
        <source>Attention</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>&amp;Don't save</source>
        <translation>&amp;Не сохранять</translation>
    </message>
    <message>
        <source>&amp;Save</source>
        <translation>&amp;Сохранить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Do you want to save the changes?</source>
        <translation>Сохранить изменения?</translation>
    </message>
    <message>
        <source>Do you want to save the changes to %1?</source>
        <translation>Сохранить изменения в %1?</translation>
    </message>
</context>
<context>
    <name>Rulers</name>
    <message>
        <source>Pixels</source>
        <translation>Пиксели</translation>
    </message>
    <message>
        <source>Inches</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Centimeters</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>Millimeters</source>
        <translation>Миллиметры</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>Picas</source>
        <translation>Пики</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Проценты</translation>
    </message>
</context>
<context>
    <name>SatinUIClass</name>
    <message>
        <source>Satin</source>
        <translation>Глянец</translation>
    </message>
    <message>
        <source>Blend Mode</source>
        <translation>Режим наложения</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Invert</source>
        <translation>Инвертировать</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Distance</source>
        <translation>Расстояние</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Размер</translation>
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
        <translation>Переключить вкладки и разделённый вид</translation>
    </message>
    <message>
        <source>To swap views in split mode</source>
        <translation>Поменять местами виды в разделённом режиме</translation>
    </message>
    <message>
        <source>To set a color of view background</source>
        <translation>Задать цвет фона вида</translation>
    </message>
</context>
<context>
    <name>SaveOptionsBMPClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Compress (RLE)</source>
        <translation>Сжать (RLE)</translation>
    </message>
    <message>
        <source>Flip row order</source>
        <translation>Обратный порядок строк</translation>
    </message>
</context>
<context>
    <name>SaveOptionsJpegClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Quality</source>
        <translation>Качество</translation>
    </message>
</context>
<context>
    <name>SaveOptionsNuvraClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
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
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif/IPTC</source>
        <translation>Exif/IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
</context>
<context>
    <name>SaveOptionsPNGClass</name>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Interlaced</source>
        <translation>Чересстрочно</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
</context>
<context>
    <name>SaveOptionsTiffClass</name>
    <message>
        <source>Compression</source>
        <translation>Сжатие</translation>
    </message>
    <message>
        <source>None</source>
        <translation>Нет</translation>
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
        <translation>Разбиение</translation>
    </message>
    <message>
        <source>Whole</source>
        <translation>Целиком</translation>
    </message>
    <message>
        <source>Stripped</source>
        <translation>Полосами</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Плитками</translation>
    </message>
    <message>
        <source>Rows per strip</source>
        <translation>Строк в полосе</translation>
    </message>
    <message>
        <source>Tile width</source>
        <translation>Ширина плитки</translation>
    </message>
    <message>
        <source>Tile height</source>
        <translation>Высота плитки</translation>
    </message>
    <message>
        <source>Byte order</source>
        <translation>Порядок байтов</translation>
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
        <translation>Порядок пикселей</translation>
    </message>
    <message>
        <source>Interleaved (RGBRGB)</source>
        <translation>Чередование (RGBRGB)</translation>
    </message>
    <message>
        <source>Per channel (RRGGBB)</source>
        <translation>По каналам (RRGGBB)</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Transparency</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Exif / IPTC</source>
        <translation>Exif / IPTC</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Слои</translation>
    </message>
    <message>
        <source>JPEG Quality</source>
        <translation>Качество JPEG</translation>
    </message>
</context>
<context>
    <name>StrokeEffect</name>
    <message>
        <source>Inner</source>
        <translation>Внутри</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Outer</source>
        <translation>Снаружи</translation>
    </message>
</context>
<context>
    <name>StyleName</name>
    <message>
        <source>Light</source>
        <translation>Светлая</translation>
    </message>
    <message>
        <source>Dark</source>
        <translation>Тёмная</translation>
    </message>
</context>
<context>
    <name>UndoRedo</name>
    <message>
        <source>New Guidelines</source>
        <translation>Новые направляющие</translation>
    </message>
    <message>
        <source>Hand Tool</source>
        <translation>Рука</translation>
    </message>
    <message>
        <source>Zoom Tool</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Кадрирование</translation>
    </message>
</context>
<context>
    <name>WarningDlgClass</name>
    <message>
        <source>WarningDlg</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Question, Warning or Message</source>
        <translation>Вопрос, предупреждение или сообщение</translation>
    </message>
</context>
<context>
    <name>Lentiko</name>
    <message>
        <source>erase all strokes</source>
        <translation>все штрихи</translation>
    </message>
    <message>
        <source>erase only red strokes</source>
        <translation>только красные штрихи</translation>
    </message>
    <message>
        <source>erase only blue strokes</source>
        <translation>только синие штрихи</translation>
    </message>
    <message>
        <source>Focus</source>
        <comment>groupbox</comment>
        <translation>Коррекция фокуса</translation>
    </message>
    <message>
        <source>Smoothing</source>
        <comment>page Focus</comment>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Color Blur</source>
        <comment>page Focus</comment>
        <translation>Размытие цвета</translation>
    </message>
    <message>
        <source>Level of Detail</source>
        <comment>page Focus</comment>
        <translation>Уровень детализации</translation>
    </message>
    <message>
        <source>Sharpness</source>
        <comment>page Focus</comment>
        <translation>Резкость</translation>
    </message>
    <message>
        <source>Remove Noise</source>
        <translation>Удалить шум</translation>
    </message>
    <message>
        <source>Blending</source>
        <comment>page Focus</comment>
        <translation>Смешивание</translation>
    </message>
    <message>
        <source>Darken</source>
        <comment>page Focus</comment>
        <translation>Затемнение</translation>
    </message>
    <message>
        <source>Lighten</source>
        <comment>page Focus</comment>
        <translation>Осветление</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы настроек</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Preview window size (pixels)</source>
        <translation>Размер окна просмотра (пиксели)</translation>
    </message>
    <message>
        <source>HINT_Smoothing</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сглаживание&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр задаёт степень сглаживания. Чем больше значение, тем сильнее действуют остальные параметры.</translation>
    </message>
    <message>
        <source>HINT_ColorBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Размытие цвета&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр выравнивает цвета, устраняя цветную кайму и ореолы. Особенно эффективен вместе с предыдущим параметром.</translation>
    </message>
    <message>
        <source>HINT_LevelOfDetail</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Уровень детализации&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр усиливает детали изображения. При больших значениях может появиться шум.</translation>
    </message>
    <message>
        <source>HINT_Sharpness</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Резкость&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Параметр меняет силу эффекта повышения резкости.</translation>
    </message>
    <message>
        <source>HINT_RemoveNoise</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Удалить шум&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Этот параметр уменьшает побочные эффекты, которые могут появиться на изображении (цифровой шум, зерно, артефакты).</translation>
    </message>
    <message>
        <source>HINT_Darken</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Затемнение&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если пиксель исходного изображения светлее пикселя результата (после фокусировки), он заменяется более тёмным. Чем больше значение, тем темнее пиксели.&lt;br&gt;Полный результат виден при значении 100 (если Осветление тоже 100), но может появиться шум. При 0 результат совпадает с исходным изображением (если Осветление тоже 0).</translation>
    </message>
    <message>
        <source>HINT_Lighten</source>
        <comment>page Focus</comment>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Осветление&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Если пиксель исходного изображения темнее пикселя результата (после фокусировки), он заменяется более светлым. Чем больше значение, тем светлее пиксели.&lt;br&gt;Полный результат виден при значении 100 (если Затемнение тоже 100), но может появиться шум. При 0 результат совпадает с исходным изображением (если Затемнение тоже 0).</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Список наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;В поле &lt;b&gt;Наборы настроек&lt;/b&gt; можно сохранить любимые настройки, чтобы использовать их позже. При запуске программа берёт последние использованные настройки.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет текущие настройки как набор.&lt;br&gt;Для этого введите имя нового набора в поле &lt;b&gt;Наборы настроек&lt;/b&gt; и нажмите &lt;b&gt;Сохранить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Удалить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Удаляет выбранный набор настроек.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сбросить набор&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Возвращает настройки текущего набора.</translation>
    </message>
</context>
<context>
    <name>PluginUI</name>
    <message>
        <source>Memory insufficient.</source>
        <translation>Недостаточно памяти.</translation>
    </message>
    <message>
        <source>Unable to create document</source>
        <translation>Не удалось создать документ</translation>
    </message>
    <message>
        <source>All images (%1)</source>
        <translation>Все изображения (%1)</translation>
    </message>
    <message>
        <source>Save Options</source>
        <translation>Параметры сохранения</translation>
    </message>
    <message>
        <source>Bad File Format</source>
        <translation>Неверный формат файла</translation>
    </message>
    <message>
        <source>startTEXT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Добро пожаловать в Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Откройте фото кнопкой «Открыть» или перетащите его в окно. Выберите режим: &lt;b&gt;Lentiko&lt;/b&gt; повышает резкость размытых фото, &lt;b&gt;Тилт-шифт&lt;/b&gt; и &lt;b&gt;Размытие ирис&lt;/b&gt; размывают вокруг резкой полосы или эллипса, &lt;b&gt;Размытие в движении&lt;/b&gt; и &lt;b&gt;Радиальное размытие&lt;/b&gt; добавляют движение. Нажмите «Выполнить» и сохраните результат.</translation>
    </message>
    <message>
        <source>Strokes</source>
        <translation>Штрихи</translation>
    </message>
    <message>
        <source>Export Strokes</source>
        <translation>Экспорт штрихов</translation>
    </message>
    <message>
        <source>Import Strokes</source>
        <translation>Импорт штрихов</translation>
    </message>
    <message>
        <source>No strokes for saving</source>
        <translation>Нет штрихов для сохранения</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the file and open it again.</source>
        <translation>Не удаётся открыть файл «%1»: его имя не является допустимой строкой UTF-8, поэтому программа не может с ним работать. Переименуйте файл и откройте его снова.</translation>
    </message>
</context>
<context>
    <name>PluginUIClass</name>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Stroke map and state of other tools will reset, continue?</source>
        <translation>Изменения, сделанные инструментами, будут потеряны!
Продолжить?</translation>
    </message>
    <message>
        <source>Lentiko</source>
        <translation>Lentiko</translation>
    </message>
    <message>
        <source>Import presets</source>
        <comment>TOOLTIP</comment>
        <translation>Импорт наборов</translation>
    </message>
    <message>
        <source>Export presets</source>
        <comment>TOOLTIP</comment>
        <translation>Экспорт наборов</translation>
    </message>
    <message>
        <source>BTN_LOAD_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Импорт наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает список наборов из файла «.lentiko».</translation>
    </message>
    <message>
        <source>BTN_SAVE_PRESET_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Экспорт наборов&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет наборы в файл «.lentiko».</translation>
    </message>
    <message>
        <source>Load strokes</source>
        <translation>Загрузить штрихи</translation>
    </message>
    <message>
        <source>BTN_STROKELOAD_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Загрузить штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Загружает штрихи из файла «.lenstrokes».</translation>
    </message>
    <message>
        <source>Save strokes</source>
        <translation>Сохранить штрихи</translation>
    </message>
    <message>
        <source>BTN_STROKESAVE_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Сохранить штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Сохраняет штрихи в файл «.lenstrokes».</translation>
    </message>
    <message>
        <source>Show / Hide selection</source>
        <translation>Показать/скрыть штрихи</translation>
    </message>
    <message>
        <source>BTN_STROKESHOW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Показать/скрыть штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Скрытые штрихи по-прежнему влияют на результат.</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>BTN_UNDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Отменить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Отменяет последнюю операцию со штрихами.</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>BTN_REDO_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Повторить&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повторяет последнюю отменённую операцию со штрихами.</translation>
    </message>
    <message>
        <source>MAINVIEW_HINT</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повышает резкость размытых фото и переносит фокус куда нужно.</translation>
    </message>
    <message>
        <source>HINT_ModeCombo</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Режим&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Выберите режим обработки.</translation>
    </message>
    <message>
        <source>Mode:</source>
        <comment>Protect mode to Eraser</comment>
        <translation>Стирать:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Режим:</translation>
    </message>
    <message>
        <source>HINT_DefocusBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Размытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размывает области, отмеченные красным.</translation>
    </message>
    <message>
        <source>Defocus</source>
        <comment>page Focus</comment>
        <translation>Размытие фона</translation>
    </message>
    <message>
        <source>Blur</source>
        <comment>page Focus</comment>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>Tool Option</source>
        <translation>Параметры инструмента</translation>
    </message>
    <message>
        <source>HINT_toolPenSize</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Размер&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Ширина линии, проводимой инструментом.</translation>
    </message>
    <message>
        <source>Pen Size</source>
        <translation>Размер</translation>
    </message>
    <message>
        <source>HINT_toolProtectRed</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Защитить красные штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;При рисовании синим красные линии не затрагиваются.</translation>
    </message>
    <message>
        <source>Red Stroke Protect</source>
        <translation>Защитить красные штрихи</translation>
    </message>
    <message>
        <source>HINT_toolProtectBlue</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Защитить синие штрихи&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;При рисовании красным синие линии не затрагиваются.</translation>
    </message>
    <message>
        <source>Blue Stroke Protect</source>
        <translation>Защитить синие штрихи</translation>
    </message>
    <message>
        <source>HINT_toolProtectMode</source>
        <translation />
    </message>
    <message>
        <source>HINT_StrokeOpacity</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Непрозрачность&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Насколько сильно действует штрих.</translation>
    </message>
    <message>
        <source>Pen Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Загрузить</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Tilt Shift</source>
        <translation>Тилт-шифт</translation>
    </message>
    <message>
        <source>Iris Blur</source>
        <translation>Размытие ирис</translation>
    </message>
    <message>
        <source>Motion Blur</source>
        <translation>Размытие в движении</translation>
    </message>
    <message>
        <source>Radial Blur</source>
        <translation>Радиальное размытие</translation>
    </message>
    <message>
        <source>HINT_ModeLentiko</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Lentiko&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Повышает резкость размытых изображений целиком или в отмеченных местах.</translation>
    </message>
    <message>
        <source>HINT_ModeTiltShift</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Тилт-шифт&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Оставляет резкую полосу с плавным размытием к краям.</translation>
    </message>
    <message>
        <source>HINT_ModeIrisBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Размытие ирис&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размывает вокруг резкого эллипса или прямоугольника.</translation>
    </message>
    <message>
        <source>HINT_ModeMotionBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Размытие в движении&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Имитирует прямолинейное движение камеры.</translation>
    </message>
    <message>
        <source>HINT_ModeRadialBlur</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Радиальное размытие&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Размывает вокруг точки, как при зуме или вращении.</translation>
    </message>
</context>
<context>
    <name>LentikoTools</name>
    <message>
        <source>Preview Box</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>HINT_btnPreviewBox</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Просмотр&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Включает и выключает область быстрого просмотра. Рамку можно перетащить или нарисовать заново в любой части изображения, чтобы рассмотреть разные участки фотографии. Размер области меняется в &lt;b&gt;Настройках&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>No Effect Area</source>
        <translation>Область фона</translation>
    </message>
    <message>
        <source>Effect Area</source>
        <translation>Область фокуса</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>HINT_btnNoEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Область фона&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте области, которые должны остаться без изменений: под красными штрихами эффект не применяется.</translation>
    </message>
    <message>
        <source>HINT_btnEffectArea</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Область фокуса&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте области, к которым нужно применить эффект: синие штрихи отмечают, где он действует полностью.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Стирает штрихи. Щелчок правой кнопкой по изображению позволяет выбрать размер и какие штрихи стирать.</translation>
    </message>
</context>
<context>
    <name>DocumentTools</name>
</context>
<context>
    <name>Nuvra::Document::Filters::Lentiko</name>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Перезаписать этот набор?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Удалить этот набор?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
</context>
<context>
    <name>LensBlur</name>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Fast preview</source>
        <translation>Быстрый просмотр</translation>
    </message>
    <message>
        <source>Full size</source>
        <translation>Полная обработка</translation>
    </message>
    <message>
        <source>Radius</source>
        <translation>Размытие</translation>
    </message>
    <message>
        <source>Bokeh</source>
        <translation>Форма боке</translation>
    </message>
    <message>
        <source>Creamy</source>
        <translation>Мягкость</translation>
    </message>
    <message>
        <source>Blade Curvature</source>
        <translation>Деформация</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Наборы</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Overwrite this preset?</source>
        <translation>Перезаписать этот набор?</translation>
    </message>
    <message>
        <source>Delete this preset?</source>
        <translation>Удалить этот набор?</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>HINT_BlurLensFastPreview</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Быстрый просмотр&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Позволяет опробовать настройки на уменьшенной копии исходного изображения.&lt;br&gt; Обработка видимой части изображения начинается автоматически при каждом изменении параметра или области эффекта.</translation>
    </message>
    <message>
        <source>HINT_BlurLensFullSize</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Полная обработка&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Изображение обрабатывается в исходном размере с выбранными параметрами.&lt;br&gt; Обработка видимой части изображения начинается автоматически при каждом изменении параметра или области эффекта.</translation>
    </message>
    <message>
        <source>HINT_BlurLensRadius</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Размытие&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Сила размытия. Чем больше значение, тем сильнее размытие.</translation>
    </message>
    <message>
        <source>HINT_BlurLensShape</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Форма боке&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Все световые пятна в размытой области принимают выбранную форму.</translation>
    </message>
    <message>
        <source>HINT_BlurLensCreamy</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Мягкость&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;При значении 0 световые пятна имеют выбранную форму. Чем больше значение, тем мягче и размытее их края. При уменьшении значения центр пятна размывается и становится прозрачнее; при наименьшем значении остаётся только контур формы.</translation>
    </message>
    <message>
        <source>HINT_BlurLensBladeCurvature</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Деформация&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;При значении 0 световые пятна — многоугольники. Чем больше значение, тем сильнее стороны выгибаются наружу, приближая форму к кругу; чем меньше, тем сильнее они втягиваются внутрь, превращая многоугольник в звезду.</translation>
    </message>
    <message>
        <source>HINT_BlurLensAngle</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Поворот&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Угол поворота многоугольника вокруг его центра.</translation>
    </message>
    <message>
        <source>button preset list TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Список наборов&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;В поле &lt;b&gt;Наборы&lt;/b&gt; можно сохранить любимые настройки, чтобы использовать их позже. При запуске программа берёт последние использованные настройки.</translation>
    </message>
    <message>
        <source>button save preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Сохранение набора&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Сохраняет текущие настройки как набор. &lt;br&gt;Введите имя нового набора в поле &lt;b&gt;Наборы&lt;/b&gt; и нажмите &lt;b&gt;Сохранить&lt;/b&gt;.</translation>
    </message>
    <message>
        <source>button delete preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Удаление набора&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Удаляет выбранный набор.</translation>
    </message>
    <message>
        <source>button reset preset TEXT hint</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Сброс набора&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Возвращает значения текущего набора.</translation>
    </message>
</context>
<context>
    <name>TiltShiftTools</name>
    <message>
        <source>Markup</source>
        <translation>Область размытия</translation>
    </message>
    <message>
        <source>HINT_btnMarkup</source>
        <translation>&lt;b&gt;&lt;font color="#18115A"&gt;Область размытия&lt;/font&gt;&lt;/b&gt;&lt;br&gt;&lt;br&gt;Размещайте, поворачивайте и меняйте форму резкой области; перетаскивайте её линии, чтобы задать переход. Правый щелчок задаёт силу размытия.</translation>
    </message>
</context>
<context>
    <name>BlurTools</name>
    <message>
        <source>Red Pen</source>
        <translation>Область размытия</translation>
    </message>
    <message>
        <source>Blue Pen</source>
        <translation>Область переднего плана</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Ластик</translation>
    </message>
    <message>
        <source>HINT_btnRedPen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Область размытия&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте области, которые нужно размыть: красные штрихи отмечают, где действует размытие.</translation>
    </message>
    <message>
        <source>HINT_btnBluePen</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Область переднего плана&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрасьте области, которые должны остаться резкими: синие штрихи защищают их от размытия.</translation>
    </message>
    <message>
        <source>HINT_btnEraser</source>
        <translation>&lt;FONT COLOR="#18115A"&gt;&lt;b&gt;Ластик&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Стирает штрихи. Щелчок правой кнопкой по изображению позволяет выбрать размер и какие штрихи стирать.</translation>
    </message>
</context>
<context>
    <name>CropToolUIClass</name>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Ratio</source>
        <translation>Пропорции</translation>
    </message>
    <message>
        <source>Fix size</source>
        <translation>Фиксированный размер</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>ОК</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Without restriction</source>
        <translation>Свободно</translation>
    </message>
    <message>
        <source>Custom</source>
        <translation>Своё</translation>
    </message>
    <message>
        <source>Original</source>
        <translation>Исходное</translation>
    </message>
    <message>
        <source>Pixel</source>
        <translation>Пиксели</translation>
    </message>
    <message>
        <source>Inch</source>
        <translation>Дюймы</translation>
    </message>
    <message>
        <source>Centimeter</source>
        <translation>Сантиметры</translation>
    </message>
    <message>
        <source>Shield Color</source>
        <translation>Внешняя область</translation>
    </message>
    <message>
        <source>Crop Tool</source>
        <translation>Кадрирование</translation>
    </message>
    <message>
        <source>max %1 x %2</source>
        <translation>макс. %1 x %2</translation>
    </message>
</context>
<context>
    <name>CropEditor</name>
    <message>
        <source>Shield Color</source>
        <translation>Внешняя область</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Внешняя область&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Закрывает изображение за рамкой кадрирования этим цветом, чтобы выделить то, что остаётся в рамке.</translation>
    </message>
    <message>
        <source>Opacity:</source>
        <translation>Непрозрачность:</translation>
    </message>
</context>
<context>
    <name>CropToolUI</name>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Invalid size for crop operation.</source>
        <translation>Недопустимый размер для кадрирования.</translation>
    </message>
    <message>
        <source>Crop area outside of source rectangle.</source>
        <translation>Область кадрирования лежит за пределами изображения.</translation>
    </message>
</context>
<context>
    <name>PresetDlgClass</name>
    <message>
        <source>Import/Export</source>
        <translation>Импорт/экспорт</translation>
    </message>
    <message>
        <source>Style:</source>
        <translation>Стиль:</translation>
    </message>
    <message>
        <source>Select all</source>
        <translation>Выбрать все</translation>
    </message>
    <message>
        <source>Delete all before import</source>
        <translation>Удалить все перед импортом</translation>
    </message>
    <message>
        <source>If preset name already used, then</source>
        <translation>Если имя набора уже занято:</translation>
    </message>
    <message>
        <source>Rename And Add</source>
        <translation>Переименовать и добавить</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Заменить</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Импорт</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Экспорт</translation>
    </message>
    <message>
        <source>Lentiko preset</source>
        <translation>Набор Lentiko</translation>
    </message>
</context>
<context>
    <name>Batching</name>
    <message>
        <source>Invalid source folder name</source>
        <translation>Недопустимое имя исходной папки</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Недопустимое имя папки назначения</translation>
    </message>
    <message>
        <source>There are no files of supported types</source>
        <translation>Нет файлов поддерживаемых типов</translation>
    </message>
    <message>
        <source>Cannot create folder</source>
        <translation>Не удаётся создать папку</translation>
    </message>
    <message>
        <source>Scanning of folders</source>
        <translation>Сканирование папок</translation>
    </message>
    <message>
        <source>Processing %1 of %2</source>
        <translation>Обработка %1 из %2</translation>
    </message>
    <message>
        <source>Time remain</source>
        <translation>Осталось времени</translation>
    </message>
    <message>
        <source>sec</source>
        <translation>сек</translation>
    </message>
    <message>
        <source>min</source>
        <translation>мин</translation>
    </message>
    <message>
        <source>hour(s)</source>
        <translation>ч</translation>
    </message>
    <message>
        <source>day(s)</source>
        <translation>дн.</translation>
    </message>
    <message>
        <source>The target folder lies inside the source folder tree</source>
        <translation>Папка назначения находится внутри дерева исходной папки</translation>
    </message>
    <message>
        <source>%1 is a symbolic link; nothing is written through it.</source>
        <translation>%1 — символическая ссылка; через неё ничего не записывается.</translation>
    </message>
    <message>
        <source>These files could not be processed:</source>
        <translation>Не удалось обработать эти файлы:</translation>
    </message>
    <message>
        <source>The image could not be processed</source>
        <translation>Не удалось обработать изображение</translation>
    </message>
    <message>
        <source>The format cannot save this image</source>
        <translation>Этот формат не может сохранить изображение</translation>
    </message>
    <message>
        <source>Nothing was written: the results already there were kept, and no other file was to be processed.</source>
        <translation>Ничего не записано: уже имеющиеся результаты сохранены, а других файлов для обработки не было.</translation>
    </message>
    <message>
        <source>The target folder %1 was removed during the run, which stopped there.</source>
        <translation>Папка назначения %1 была удалена во время обработки, и обработка на этом остановилась.</translation>
    </message>
    <message>
        <source>The target folder %1 was moved or replaced during the run, which stopped there. The results are in %2.</source>
        <translation>Папка назначения %1 была перемещена или заменена во время обработки, и обработка на этом остановилась. Результаты находятся в %2.</translation>
    </message>
    <message>
        <source>It is the result of an earlier run, made from %1.</source>
        <translation>Это результат предыдущего запуска, созданный из %1.</translation>
    </message>
    <message>
        <source>It is named as the result of an earlier run made from %1, and its format keeps no mark that would tell otherwise.</source>
        <translation>Он назван как результат предыдущего запуска, созданный из %1, а его формат не хранит метки, по которой можно было бы судить иначе.</translation>
    </message>
    <message>
        <source>These files were left out:</source>
        <translation>Эти файлы были пропущены:</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; cannot be opened: its name is not valid UTF-8, so this program cannot carry it. Rename the folder and run the batch again.</source>
        <translation>Не удаётся открыть папку «%1»: её имя не является допустимой строкой UTF-8, поэтому программа не может с ней работать. Переименуйте папку и запустите пакетную обработку снова.</translation>
    </message>
    <message>
        <source>Every file of the run was processed and saved.</source>
        <translation>Каждый файл этого запуска обработан и сохранён.</translation>
    </message>
</context>
<context>
    <name>BatchUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Source Folder</source>
        <translation>Исходная папка</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Target Folder</source>
        <translation>Папка назначения</translation>
    </message>
    <message>
        <source>Recursive scanning of folders</source>
        <translation>Рекурсивное сканирование папок</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Набор настроек</translation>
    </message>
    <message>
        <source>Save As</source>
        <translation>Сохранить как</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Начать</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>JPEG, Best Quality</source>
        <translation>JPEG, наилучшее качество</translation>
    </message>
    <message>
        <source>JPEG, High Quality</source>
        <translation>JPEG, высокое качество</translation>
    </message>
    <message>
        <source>JPEG, Medium Quality</source>
        <translation>JPEG, среднее качество</translation>
    </message>
    <message>
        <source>TIFF, Original Bit Depth</source>
        <translation>TIFF, исходная глубина цвета</translation>
    </message>
    <message>
        <source>PNG, Original Bit Depth</source>
        <translation>PNG, исходная глубина цвета</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Invalid source folder name</source>
        <translation>Недопустимое имя исходной папки</translation>
    </message>
    <message>
        <source>Invalid target folder name</source>
        <translation>Недопустимое имя папки назначения</translation>
    </message>
</context>
<context>
    <name>BatchProgressUIClass</name>
    <message>
        <source>Batch processing</source>
        <translation>Пакетная обработка</translation>
    </message>
    <message>
        <source>Processed 3 of 10</source>
        <translation>Обработано 3 из 10</translation>
    </message>
    <message>
        <source>Time remain:</source>
        <translation>Осталось времени:</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Preparing...</source>
        <translation>Подготовка...</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Process will be canceled, you are assured ?</source>
        <translation>Процесс будет прерван. Вы уверены?</translation>
    </message>
    <message>
        <source>Process is canceled, wait for end...</source>
        <translation>Процесс прерван, ожидание завершения...</translation>
    </message>
    <message>
        <source>Files already there that results would replace: %1. Replace them?</source>
        <translation>Существующие файлы, которые будут заменены: %1. Заменить их?</translation>
    </message>
</context>
<context>
    <name>ACCOptionsDlg</name>
    <message>
        <source>Auto Color Correction Options</source>
        <translation>Параметры автоматической цветокоррекции</translation>
    </message>
    <message>
        <source>Algorithms</source>
        <translation>Алгоритмы</translation>
    </message>
    <message>
        <source>Enhance Monochromatic Contrast</source>
        <translation>Усилить монохромный контраст</translation>
    </message>
    <message>
        <source>Enhance Per Channel Contrast</source>
        <translation>Усилить контраст по каналам</translation>
    </message>
    <message>
        <source>Target Colors &amp;&amp; Clipping</source>
        <translation>Целевые цвета и отсечение</translation>
    </message>
    <message>
        <source>Shadows clip</source>
        <translation>Отсечение теней</translation>
    </message>
    <message>
        <source>Highlights clip</source>
        <translation>Отсечение светов</translation>
    </message>
    <message>
        <source>Save as defaults</source>
        <translation>Сохранить по умолчанию</translation>
    </message>
    <message>
        <source>Restore Defaults</source>
        <translation>Восстановить значения по умолчанию</translation>
    </message>
</context>
<context>
    <name>Adj_LevelsUIClass</name>
    <message>
        <source>Levels</source>
        <translation>Уровни</translation>
    </message>
    <message>
        <source>Preset</source>
        <translation>Набор</translation>
    </message>
    <message>
        <source>Input levels</source>
        <translation>Входные уровни</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Output levels</source>
        <translation>Выходные уровни</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
</context>
<context>
    <name>PrintFilterCore</name>
    <message>
        <source>Form</source>
        <translation>Форма</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Печать</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Разрешение</translation>
    </message>
    <message>
        <source>Print copies</source>
        <translation>Копии</translation>
    </message>
    <message>
        <source>Orientation</source>
        <translation>Ориентация</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Книжная</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>Альбомная</translation>
    </message>
    <message>
        <source>Page Setup</source>
        <translation>Параметры страницы</translation>
    </message>
    <message>
        <source>Reset margins</source>
        <translation>Сбросить поля</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
    <message>
        <source>Height</source>
        <translation>Высота</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
    <message>
        <source>Fit to Page</source>
        <translation>По размеру страницы</translation>
    </message>
    <message>
        <source>Print Frame</source>
        <translation>Рамка</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> см</translation>
    </message>
    <message>
        <source>Background Color</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Poster</source>
        <translation>Плакат</translation>
    </message>
    <message>
        <source>Copies per Page</source>
        <translation>Копий на странице</translation>
    </message>
    <message>
        <source>Horizontally</source>
        <translation>По горизонтали</translation>
    </message>
    <message>
        <source>Vertically</source>
        <translation>По вертикали</translation>
    </message>
    <message>
        <source>Spacing</source>
        <translation>Интервал</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>Glue Margins</source>
        <translation>Поля для склейки</translation>
    </message>
    <message>
        <source>Page Numbers</source>
        <translation>Номера страниц</translation>
    </message>
    <message>
        <source>Lines of the cut</source>
        <translation>Линии реза</translation>
    </message>
    <message>
        <source>Print...</source>
        <translation>Свойства...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 точек/дюйм</translation>
    </message>
</context>
<context>
    <name>PrintFilter</name>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>No printer found</source>
        <translation>Принтер не найден</translation>
    </message>
    <message>
        <source>The printer %1 is no longer available.</source>
        <translation>Принтер %1 больше недоступен.</translation>
    </message>
    <message>
        <source>The printer %1 could not be opened.</source>
        <translation>Не удалось открыть принтер %1.</translation>
    </message>
    <message>
        <source>Printing into %1 failed: %2.</source>
        <translation>Не удалось напечатать в %1: %2.</translation>
    </message>
    <message>
        <source>The file that was there is kept as it was.</source>
        <translation>Прежний файл сохранён без изменений.</translation>
    </message>
    <message>
        <source>This is not a regular file.</source>
        <translation>Это не обычный файл.</translation>
    </message>
</context>
<context>
    <name>PrintDlgClass</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>inches</source>
        <translation>дюймы</translation>
    </message>
</context>
<context>
    <name>PrintFiler</name>
    <message>
        <source>cm</source>
        <translation>см</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>in</source>
        <translation>дюйм.</translation>
    </message>
</context>
<context>
    <name>GradientEditor</name>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Положение</translation>
    </message>
</context>
<context>
    <name>ArtisticLayerUIClass</name>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Transition</source>
        <translation>Переход</translation>
    </message>
</context>
<context>
    <name>ShapesLayerUIClass</name>
    <message>
        <source>Shape Fill</source>
        <translation>Заливка фигуры</translation>
    </message>
    <message>
        <source>Font Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>HINT_ComponentCurrentColor</source>
        <translation>&lt;FONT COLOR=&quot;#18115A&quot;&gt;&lt;b&gt;Цвет&lt;/b&gt;&lt;/FONT&gt;&lt;br&gt;&lt;br&gt;Щёлкните по цветному квадрату, чтобы открыть окно «Выбор цвета».</translation>
    </message>
    <message>
        <source>Dither</source>
        <translation>Дизеринг</translation>
    </message>
    <message>
        <source>Align with Layer</source>
        <translation>Выровнять по слою</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Rotate </source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source> º</source>
        <translation>°</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сглаживание</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>По умолчанию</translation>
    </message>
    <message>
        <source>Stroke Color</source>
        <translation>Обводка</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Ширина</translation>
    </message>
</context>
<context>
    <name>Adj_CurvesUIClass</name>
    <message>
        <source>Preset</source>
        <translation>Набор</translation>
    </message>
    <message>
        <source>Channel</source>
        <translation>Канал</translation>
    </message>
    <message>
        <source>Spline Mode</source>
        <translation>Задать точки</translation>
    </message>
    <message>
        <source>Pen Mode</source>
        <translation>Карандаш</translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>Smooth</source>
        <translation>Сгладить</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>Авто</translation>
    </message>
    <message>
        <source>Options...</source>
        <translation>Параметры...</translation>
    </message>
</context>
<context>
    <name>Adj_HueSaturation</name>
    <message>
        <source>Master</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Reds</source>
        <translation>Красные</translation>
    </message>
    <message>
        <source>Yellows</source>
        <translation>Жёлтые</translation>
    </message>
    <message>
        <source>Greens</source>
        <translation>Зелёные</translation>
    </message>
    <message>
        <source>Cyans</source>
        <translation>Голубые</translation>
    </message>
    <message>
        <source>Blues</source>
        <translation>Синие</translation>
    </message>
    <message>
        <source>Magentas</source>
        <translation>Пурпурные</translation>
    </message>
    <message>
        <source>Hue</source>
        <translation>Цветовой тон</translation>
    </message>
    <message>
        <source>Saturation</source>
        <translation>Насыщенность</translation>
    </message>
    <message>
        <source>Lighness</source>
        <translation>Яркость</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings file %1 is no regular file and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Файл настроек %1 не является обычным файлом и не был прочитан. Программа работает с настройками по умолчанию и оставляет файл без изменений; сделанные сейчас изменения не сохранятся.</translation>
    </message>
    <message>
        <source>The settings file %1 is larger than %2 MB, far larger than any the program writes, and was not read. The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Файл настроек %1 больше %2 МБ — гораздо больше любого, который записывает программа, — и не был прочитан. Программа работает с настройками по умолчанию и оставляет файл без изменений; сделанные сейчас изменения не сохранятся.</translation>
    </message>
    <message>
        <source>The settings file %1 could not be read (%2). The program runs with the default settings and leaves the file as it is; changes made now are not kept.</source>
        <translation>Не удалось прочитать файл настроек %1 (%2). Программа работает с настройками по умолчанию и оставляет файл без изменений; сделанные сейчас изменения не сохранятся.</translation>
    </message>
</context>
<context>
    <name>SettingsNotice</name>
    <message>
        <source>Settings Not Read</source>
        <translation>Настройки не прочитаны</translation>
    </message>
</context>
<context>
    <name>ExitSettings</name>
    <message>
        <source>Saving Settings</source>
        <translation>Сохранение настроек</translation>
    </message>
    <message>
        <source>The settings file %1 cannot be written yet: another program may be using it, or its folder does not answer. The settings are saved as soon as it can be written; the program waits up to %2 seconds.</source>
        <translation>Файл настроек %1 пока нельзя записать: возможно, его использует другая программа, или его папка не отвечает. Настройки будут сохранены, как только его можно будет записать; программа ждёт до %2 секунд.</translation>
    </message>
    <message>
        <source>The last changes could not be saved yet: another program held the settings file %1 for %2 seconds (%3). The changes made since the settings were last saved, the window's size and place among them, are not in the file; the program tries once more as it ends, and the log says so if that fails too.</source>
        <translation>Последние изменения пока не удалось сохранить: другая программа удерживала файл настроек %1 в течение %2 секунд (%3). Изменения, сделанные после последнего сохранения настроек, в том числе размер и положение окна, не записаны в файл; программа попробует ещё раз при завершении и сообщит в журнале, если и это не удастся.</translation>
    </message>
    <message>
        <source>The last changes could not be saved to the settings file %1; the log says why. The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Последние изменения не удалось сохранить в файл настроек %1; причина указана в журнале. Изменения, сделанные после последнего сохранения настроек, в том числе размер и положение окна, потеряны.</translation>
    </message>
    <message>
        <source>The last changes could not be saved: the folder of the settings file %1 did not answer for %2 seconds (a network or other mounted folder that hangs). The changes made since the settings were last saved, the window's size and place among them, are lost.</source>
        <translation>Последние изменения не удалось сохранить: папка файла настроек %1 не отвечала в течение %2 секунд (зависшая сетевая или другая подключённая папка). Изменения, сделанные после последнего сохранения настроек, в том числе размер и положение окна, потеряны.</translation>
    </message>
    <message>
        <source>Settings Not Saved</source>
        <translation>Настройки не сохранены</translation>
    </message>
</context>
<context>
    <name>LockFile</name>
    <message>
        <source>a process that its lock file does not name</source>
        <translation>процесс, который не назван в его файле блокировки</translation>
    </message>
    <message>
        <source>process %1 (%2) on %3</source>
        <translation>процесс %1 (%2) на %3</translation>
    </message>
</context>
</TS>