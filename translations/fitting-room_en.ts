<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AboutDialog</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Автор программы:</source>
        <translation>Author:</translation>
    </message>
    <message>
        <source>Версия 0.6</source>
        <translation>Version 0.6</translation>
    </message>
    <message>
        <source>Связь с разработчиком:</source>
        <translation>Contact the developer:</translation>
    </message>
    <message>
        <source>Электронаая почта:</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Сайт:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Все права на использованный контент принадлежат разработчикам игры</source>
        <translation>All rights to the content used belong to the game developers</translation>
    </message>
</context>
<context>
    <name>CatalogueReadingWindow</name>
    <message>
        <source>Чтение каталога %1…</source>
        <translation>Reading catalogue %1…</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ComparisonWindow</name>
    <message>
        <source>Сравнение образов</source>
        <translation>Outfit comparison</translation>
    </message>
    <message>
        <source>A: запомненный</source>
        <translation>A: remembered</translation>
    </message>
    <message>
        <source>B: надетый</source>
        <translation>B: worn</translation>
    </message>
    <message>
        <source>Комплект</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Цена перехода от A к B (вещи B, которых нет ни в A, ни в «Моих вещах»):</source>
        <translation>Cost of going from A to B (items of B neither in A nor in “My items”):</translation>
    </message>
    <message>
        <source>Ничего не запомнено: «Образ» → «Запомнить для сравнения».</source>
        <translation>Nothing remembered: “Outfit” → “Remember for comparison”.</translation>
    </message>
    <message>
        <source>Образ A не рассчитан: </source>
        <translation>Outfit A not evaluated: </translation>
    </message>
    <message>
        <source>Образ B не рассчитан: </source>
        <translation>Outfit B not evaluated: </translation>
    </message>
</context>
<context>
    <name>ErrorBox</name>
    <message>
        <source>Примерочная (Varnhold)</source>
        <translation>Fitting Room (Varnhold)</translation>
    </message>
</context>
<context>
    <name>FittingSettings</name>
    <message>
        <source>причина неизвестна</source>
        <translation>reason unknown</translation>
    </message>
    <message>
        <source>Настройки не сохранены в %1: %2</source>
        <translation>Settings not saved in %1: %2</translation>
    </message>
</context>
<context>
    <name>ItemBrowserWindow</name>
    <message>
        <source>любой</source>
        <translation>any</translation>
    </message>
    <message>
        <source>Каталог вещей</source>
        <translation>Item catalogue</translation>
    </message>
    <message>
        <source>все виды</source>
        <translation>all kinds</translation>
    </message>
    <message>
        <source>только предметы комплектов</source>
        <translation>set items only</translation>
    </message>
    <message>
        <source>часть названия</source>
        <translation>part of the name</translation>
    </message>
    <message>
        <source>любая</source>
        <translation>any</translation>
    </message>
    <message>
        <source>Слот:</source>
        <translation>Slot:</translation>
    </message>
    <message>
        <source>Название:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Уровень до:</source>
        <translation>Level up to:</translation>
    </message>
    <message>
        <source>Золото до:</source>
        <translation>Gold up to:</translation>
    </message>
    <message>
        <source>Показано %1 из %2</source>
        <translation>Showing %1 of %2</translation>
    </message>
    <message>
        <source>Столбцы</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>«%1» не надевается ни в один слот</source>
        <translation>“%1” goes into no slot</translation>
    </message>
</context>
<context>
    <name>ItemChooserDialog</name>
    <message>
        <source>Выбор предмета</source>
        <translation>Choose an item</translation>
    </message>
    <message>
        <source>Предмет:</source>
        <translation>Item:</translation>
    </message>
    <message>
        <source>Изменения параметров:</source>
        <translation>Parameter changes:</translation>
    </message>
    <message>
        <source>ОА:</source>
        <translation>AP:</translation>
    </message>
    <message>
        <source>Уровень:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Прочность:</source>
        <translation>Durability:</translation>
    </message>
    <message>
        <source>Дополнительные свойства:</source>
        <translation>Extra properties:</translation>
    </message>
    <message>
        <source>Убрать вещь</source>
        <translation>Remove item</translation>
    </message>
</context>
<context>
    <name>ItemTableModel</name>
    <message>
        <source>Название</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Kind</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Δ Комплект</source>
        <translation>Δ Set</translation>
    </message>
    <message>
        <source>ОА</source>
        <translation>AP</translation>
    </message>
    <message>
        <source>Цена за бой</source>
        <translation>Price per battle</translation>
    </message>
    <message>
        <source>Цена ремонта</source>
        <translation>Repair price</translation>
    </message>
    <message>
        <source>Сет</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Доп. свойства</source>
        <translation>Extra properties</translation>
    </message>
    <message>
        <source>Как изменится «%1», если надеть предмет</source>
        <translation>How “%1” changes if the item is put on</translation>
    </message>
    <message>
        <source>Ошибка: </source>
        <translation>Error: </translation>
    </message>
    <message>
        <source>Текущий образ не рассчитан: </source>
        <translation>Current outfit not evaluated: </translation>
    </message>
    <message>
        <source>Комплект потерян: %1</source>
        <translation>Set lost: %1</translation>
    </message>
    <message>
        <source>Комплект собран: %1</source>
        <translation>Set completed: %1</translation>
    </message>
    <message>
        <source>Ничего не изменится</source>
        <translation>Nothing changes</translation>
    </message>
</context>
<context>
    <name>MainMenu</name>
    <message>
        <source>&amp;Файл</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>&amp;Правка</source>
        <translation>&amp;Edit</translation>
    </message>
    <message>
        <source>&amp;Образ</source>
        <translation>&amp;Outfit</translation>
    </message>
    <message>
        <source>&amp;Справка</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Открыть образ…</source>
        <translation>Open outfit…</translation>
    </message>
    <message>
        <source>Сохранить образ…</source>
        <translation>Save outfit…</translation>
    </message>
    <message>
        <source>Недавние образы</source>
        <translation>Recent outfits</translation>
    </message>
    <message>
        <source>Открыть папку каталога…</source>
        <translation>Open catalogue folder…</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Копировать код образа</source>
        <translation>Copy outfit code</translation>
    </message>
    <message>
        <source>Вставить код образа</source>
        <translation>Paste outfit code</translation>
    </message>
    <message>
        <source>Запомнить для сравнения</source>
        <translation>Remember for comparison</translation>
    </message>
    <message>
        <source>Сравнение образов</source>
        <translation>Outfit comparison</translation>
    </message>
    <message>
        <source>Каталог вещей…</source>
        <translation>Item catalogue…</translation>
    </message>
    <message>
        <source>Комплекты…</source>
        <translation>Sets…</translation>
    </message>
    <message>
        <source>Подобрать образ…</source>
        <translation>Find an outfit…</translation>
    </message>
    <message>
        <source>Надеть комплект…</source>
        <translation>Put on a set…</translation>
    </message>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>Образы (*.outfit)</source>
        <translation>Outfits (*.outfit)</translation>
    </message>
    <message>
        <source>Открыть образ</source>
        <translation>Open outfit</translation>
    </message>
    <message>
        <source>Сохранить образ</source>
        <translation>Save outfit</translation>
    </message>
    <message>
        <source>(пусто)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>Папка каталога (BASE.dat и images/)</source>
        <translation>Catalogue folder (BASE.dat and images/)</translation>
    </message>
    <message>
        <source>Мои вещи…</source>
        <translation>My items…</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Фракция:</source>
        <translation>Faction:</translation>
    </message>
    <message>
        <source>Начальные параметры:</source>
        <translation>Starting parameters:</translation>
    </message>
    <message>
        <source>Параметры после одевания</source>
        <translation>Parameters when dressed</translation>
    </message>
    <message>
        <source>ОА:</source>
        <translation>AP:</translation>
    </message>
    <message>
        <source>Уровень:</source>
        <translation>Level:</translation>
    </message>
    <message>
        <source>Дополнительные свойства:</source>
        <translation>Extra properties:</translation>
    </message>
    <message>
        <source>Цена покупки:</source>
        <translation>Purchase price:</translation>
    </message>
    <message>
        <source>Цена за один бой:</source>
        <translation>Price per battle:</translation>
    </message>
    <message>
        <source>Цена починки:</source>
        <translation>Repair price:</translation>
    </message>
    <message>
        <source>СБРОС</source>
        <translation>RESET</translation>
    </message>
    <message>
        <source>О ПРОГРАММЕ</source>
        <translation>ABOUT</translation>
    </message>
    <message>
        <source>Надеть комплект…</source>
        <translation>Put on a set…</translation>
    </message>
    <message>
        <source>Надеть комплект целиком из таблицы комплектов (Ctrl+K)</source>
        <translation>Put on a whole set from the sets table (Ctrl+K)</translation>
    </message>
</context>
<context>
    <name>OptimizerWindow</name>
    <message>
        <source>разные кольца</source>
        <translation>different rings</translation>
    </message>
    <message>
        <source>Подобрать</source>
        <translation>Find</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Надеть</source>
        <translation>Put on</translation>
    </message>
    <message>
        <source>Подобрать образ</source>
        <translation>Find an outfit</translation>
    </message>
    <message>
        <source>Веса параметров</source>
        <translation>Parameter weights</translation>
    </message>
    <message>
        <source>Не больше</source>
        <translation>At most</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Цена за один бой</source>
        <translation>Price per battle</translation>
    </message>
    <message>
        <source>Оставить как есть</source>
        <translation>Keep as it is</translation>
    </message>
    <message>
        <source>Не брать (по названию в строке):</source>
        <translation>Leave out (one name per line):</translation>
    </message>
    <message>
        <source>Образ</source>
        <translation>Outfit</translation>
    </message>
    <message>
        <source>Сейчас</source>
        <translation>Now</translation>
    </message>
    <message>
        <source>Разница</source>
        <translation>Difference</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Подбор…</source>
        <translation>Searching…</translation>
    </message>
    <message>
        <source>Подбор отменён</source>
        <translation>Search cancelled</translation>
    </message>
    <message>
        <source>Нет подходящего образа</source>
        <translation>No outfit fits</translation>
    </message>
    <message>
        <source>Оценка</source>
        <translation>Score</translation>
    </message>
    <message>
        <source>сменить</source>
        <translation>change</translation>
    </message>
    <message>
        <source>Комплект</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Лучший образ найден</source>
        <translation>Best outfit found</translation>
    </message>
    <message>
        <source>Только мои вещи</source>
        <translation>Only my items</translation>
    </message>
    <message>
        <source>Кривая бюджета</source>
        <translation>Budget curve</translation>
    </message>
    <message>
        <source>Границы результатов</source>
        <translation>Bounds on results</translation>
    </message>
    <message>
        <source>Лучших образов:</source>
        <translation>Best outfits:</translation>
    </message>
    <message>
        <source>Цель</source>
        <translation>Goal</translation>
    </message>
    <message>
        <source>Границы и мои вещи</source>
        <translation>Bounds and my items</translation>
    </message>
    <message>
        <source>Что купить</source>
        <translation>What to buy</translation>
    </message>
    <message>
        <source>Образы</source>
        <translation>Outfits</translation>
    </message>
    <message>
        <source>Строится кривая бюджета…</source>
        <translation>Drawing the budget curve…</translation>
    </message>
    <message>
        <source>Ступеней на кривой бюджета: %1</source>
        <translation>Steps on the budget curve: %1</translation>
    </message>
    <message>
        <source>достижимо: от %1 до %2</source>
        <translation>reachable: from %1 to %2</translation>
    </message>
    <message>
        <source>недостижимо</source>
        <translation>out of reach</translation>
    </message>
    <message>
        <source>%1. оценка %2%3</source>
        <translation>%1. score %2%3</translation>
    </message>
    <message>
        <source> — сменить: </source>
        <translation> — change: </translation>
    </message>
    <message>
        <source>Лучшие образы найдены</source>
        <translation>Best outfits found</translation>
    </message>
    <message>
        <source>Бюджет: %1</source>
        <translation>Budget: %1</translation>
    </message>
    <message>
        <source>Лучшая оценка</source>
        <translation>Best score</translation>
    </message>
</context>
<context>
    <name>OutfitCode</name>
    <message>
        <source>неизвестная версия образа %1</source>
        <translation>unknown outfit version %1</translation>
    </message>
    <message>
        <source>фракция должна быть целым числом от 0 до %1</source>
        <translation>the faction must be a whole number from 0 to %1</translation>
    </message>
    <message>
        <source>начальных параметров должно быть %1</source>
        <translation>there must be %1 starting parameters</translation>
    </message>
    <message>
        <source>начальный параметр %1 должен быть целым числом от 0 до %2</source>
        <translation>starting parameter %1 must be a whole number from 0 to %2</translation>
    </message>
    <message>
        <source>слотов должно быть %1</source>
        <translation>there must be %1 slots</translation>
    </message>
    <message>
        <source>в слоте %1 должно быть название вещи или null</source>
        <translation>slot %1 must hold an item name or null</translation>
    </message>
    <message>
        <source>код образа повреждён</source>
        <translation>the outfit code is damaged</translation>
    </message>
    <message>
        <source>не удаётся открыть %1: %2</source>
        <translation>cannot open %1: %2</translation>
    </message>
    <message>
        <source>%1 не файл образа или повреждён</source>
        <translation>%1 is not an outfit file or is damaged</translation>
    </message>
</context>
<context>
    <name>OutfitSession</name>
    <message>
        <source>Снять: </source>
        <translation>Take off: </translation>
    </message>
    <message>
        <source>Сброс</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Комплект</source>
        <translation>Set</translation>
    </message>
    <message>
        <source>Нечего отменять</source>
        <translation>Nothing to undo</translation>
    </message>
    <message>
        <source>Нечего повторять</source>
        <translation>Nothing to redo</translation>
    </message>
    <message>
        <source>в каталоге нет вещи &quot;%1&quot;</source>
        <translation>the catalogue has no item &quot;%1&quot;</translation>
    </message>
    <message>
        <source>&quot;%1&quot; не подходит для слота %2 (%3)</source>
        <translation>&quot;%1&quot; does not fit slot %2 (%3)</translation>
    </message>
    <message>
        <source>Образ нельзя надеть: </source>
        <translation>The outfit cannot be put on: </translation>
    </message>
    <message>
        <source>Код образа</source>
        <translation>Outfit code</translation>
    </message>
    <message>
        <source>Образ</source>
        <translation>Outfit</translation>
    </message>
</context>
<context>
    <name>OwnedItemsWindow</name>
    <message>
        <source>Мои вещи</source>
        <translation>My items</translation>
    </message>
    <message>
        <source>Поиск по названию</source>
        <translation>Search by name</translation>
    </message>
    <message>
        <source>Добавить →</source>
        <translation>Add →</translation>
    </message>
    <message>
        <source>Убрать</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>Взять надетое</source>
        <translation>Take the worn ones</translation>
    </message>
    <message>
        <source>Импорт…</source>
        <translation>Import…</translation>
    </message>
    <message>
        <source>Экспорт…</source>
        <translation>Export…</translation>
    </message>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Каталог</source>
        <translation>Catalogue</translation>
    </message>
    <message>
        <source>Мои вещи (название дважды — два экземпляра)</source>
        <translation>My items (a name twice — two copies)</translation>
    </message>
    <message>
        <source>Не удалось прочитать %1: %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Импорт моих вещей</source>
        <translation>Import my items</translation>
    </message>
    <message>
        <source>Текст (*.txt);;Все файлы (*)</source>
        <translation>Text (*.txt);;All files (*)</translation>
    </message>
    <message>
        <source>Экспорт моих вещей</source>
        <translation>Export my items</translation>
    </message>
    <message>
        <source>мои вещи.txt</source>
        <translation>my items.txt</translation>
    </message>
</context>
<context>
    <name>Presentation</name>
    <message>
        <source>Собран комплект
</source>
        <translation>Set completed
</translation>
    </message>
    <message>
        <source>пусто</source>
        <translation>empty</translation>
    </message>
</context>
<context>
    <name>SetChooserDialog</name>
    <message>
        <source>Выбор сета</source>
        <translation>Choose a set</translation>
    </message>
</context>
<context>
    <name>SetProgressWindow</name>
    <message>
        <source>не читается: </source>
        <translation>unreadable: </translation>
    </message>
    <message>
        <source>даёт бонус</source>
        <translation>gives the bonus</translation>
    </message>
    <message>
        <source>не хватает: %1</source>
        <translation>missing: %1</translation>
    </message>
    <message>
        <source>собран, бонус даёт «%1»</source>
        <translation>complete, “%1” gives the bonus</translation>
    </message>
    <message>
        <source>собран, но бонус даёт «%1», он раньше в таблице</source>
        <translation>complete, but “%1” gives the bonus, it comes earlier in the table</translation>
    </message>
    <message>
        <source>собран</source>
        <translation>complete</translation>
    </message>
    <message>
        <source>Комплекты</source>
        <translation>Sets</translation>
    </message>
    <message>
        <source>Комплект, предмет</source>
        <translation>Set, item</translation>
    </message>
    <message>
        <source>Номер, слот</source>
        <translation>Number, slot</translation>
    </message>
    <message>
        <source>Надето</source>
        <translation>Worn</translation>
    </message>
    <message>
        <source>Бонус</source>
        <translation>Bonus</translation>
    </message>
    <message>
        <source>Образ не рассчитан: </source>
        <translation>Outfit not evaluated: </translation>
    </message>
    <message>
        <source>Собран комплект: %1</source>
        <translation>Set completed: %1</translation>
    </message>
    <message>
        <source>Ни один комплект не собран</source>
        <translation>No set completed</translation>
    </message>
    <message>
        <source>%1 из %2</source>
        <translation>%1 of %2</translation>
    </message>
    <message>
        <source>надет</source>
        <translation>worn</translation>
    </message>
    <message>
        <source>нет</source>
        <translation>no</translation>
    </message>
    <message>
        <source>Двойной щелчок или Enter надевает недостающие предметы комплекта.</source>
        <translation>Double-click or Enter puts on the missing pieces of a set.</translation>
    </message>
    <message>
        <source>Комплект «%1»</source>
        <translation>Set “%1”</translation>
    </message>
    <message>
        <source>Комплект «%1»: %2</source>
        <translation>Set “%1”: %2</translation>
    </message>
</context>
<context>
    <name>StartupCatalogue</name>
    <message>
        <source>образец каталога</source>
        <translation>sample catalogue</translation>
    </message>
</context>
<context>
    <name>vocab</name>
    <message>
        <source>Золото</source>
        <translation>Gold</translation>
    </message>
    <message>
        <source>Древесина</source>
        <translation>Wood</translation>
    </message>
    <message>
        <source>Руда</source>
        <translation>Ore</translation>
    </message>
    <message>
        <source>Ртуть</source>
        <translation>Mercury</translation>
    </message>
    <message>
        <source>Сера</source>
        <translation>Sulfur</translation>
    </message>
    <message>
        <source>Кристаллы</source>
        <translation>Crystals</translation>
    </message>
    <message>
        <source>Самоцветы</source>
        <translation>Gems</translation>
    </message>
    <message>
        <source>Нападение</source>
        <translation>Attack</translation>
    </message>
    <message>
        <source>Защита</source>
        <translation>Defence</translation>
    </message>
    <message>
        <source>Сила магии</source>
        <translation>Spell power</translation>
    </message>
    <message>
        <source>Знания</source>
        <translation>Knowledge</translation>
    </message>
    <message>
        <source>Инициатива</source>
        <translation>Initiative</translation>
    </message>
    <message>
        <source>Боевой дух</source>
        <translation>Morale</translation>
    </message>
    <message>
        <source>Удача</source>
        <translation>Luck</translation>
    </message>
    <message>
        <source>ОА</source>
        <translation>AP</translation>
    </message>
    <message>
        <source>Очки аммуниции</source>
        <translation>Ammunition points</translation>
    </message>
    <message>
        <source>Уровень</source>
        <translation>Level</translation>
    </message>
    <message>
        <source>Цена починки</source>
        <translation>Repair</translation>
    </message>
    <message>
        <source>Цена ремонта</source>
        <translation>Repair price</translation>
    </message>
    <message>
        <source>Цена за бой</source>
        <translation>Per battle</translation>
    </message>
    <message>
        <source>Цена за один бой</source>
        <translation>Price per battle</translation>
    </message>
    <message>
        <source>Кольцо</source>
        <translation>Ring</translation>
    </message>
    <message>
        <source>Оружие</source>
        <translation>Weapon</translation>
    </message>
    <message>
        <source>Головной убор</source>
        <translation>Headwear</translation>
    </message>
    <message>
        <source>Броня</source>
        <translation>Armour</translation>
    </message>
    <message>
        <source>Обувь</source>
        <translation>Boots</translation>
    </message>
    <message>
        <source>Предмет на шею</source>
        <translation>Necklace</translation>
    </message>
    <message>
        <source>Плащ</source>
        <translation>Cloak</translation>
    </message>
    <message>
        <source>Щит</source>
        <translation>Shield</translation>
    </message>
    <message>
        <source>Рыцарь</source>
        <translation>Knight</translation>
    </message>
    <message>
        <source>Некромант</source>
        <translation>Necromancer</translation>
    </message>
    <message>
        <source>Маг</source>
        <translation>Wizard</translation>
    </message>
    <message>
        <source>Эльф</source>
        <translation>Elf</translation>
    </message>
    <message>
        <source>Варвар</source>
        <translation>Barbarian</translation>
    </message>
    <message>
        <source>Темный эльф</source>
        <translation>Dark elf</translation>
    </message>
    <message>
        <source>Демон</source>
        <translation>Demon</translation>
    </message>
    <message>
        <source>Прочность</source>
        <translation>Durability</translation>
    </message>
</context>
</TS>
