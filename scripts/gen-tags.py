#!/usr/bin/env python3
"""Writes the tag library, its reference pages and the HTML highlighter's tag
table from the one table below.

    scripts/gen-tags.py            write every output
    scripts/gen-tags.py --check    exit 1 when the files on disk differ

Outputs (the data files Windows-1251 with CR LF line ends, the sources ASCII):
  data/Library/Tags/tags.pel        the list: ">" group headers and tag names
  data/Library/Tags/<NAME>.pel      one description per tag: [Info], [Params],
                                    and where they apply [Values] (fixed values
                                    of this tag's attributes, "|" between them)
                                    and [Obsolete] (attributes kept for old pages)
  data/Library/Tags/attributes.pel  what the attributes mean: [Comment] (the
                                    Russian description), [Values] (fixed values
                                    wherever the attribute appears), [Kind]
                                    (boolean, colour or file), [Global] (the
                                    attributes every element in the body takes)
  data/Library/Tags/css.pel         what the CSS properties of the CSS highlighter's
                                    list mean ([Comment]) and values often written
                                    after them ([Values])
  data/Help/Tags/<name>.html        one reference page per tag
  data/Help/Tags/index.html         the index of the reference
  src/core/highlight/HtmlTagNames.inc   the names the HTML highlighter knows:
                                    every tag of the library and the old tags
                                    only the highlighter knows, each with its
                                    closing form unless it has none
  src/core/markup/HtmlVoidElements.inc  the elements that never have a closing tag

Edit the table, run the script, commit the results together: the list, the
descriptions, the pages and the highlighter then cannot drift apart. Files of
the two data folders that the table no longer names are removed.
"""
import html
import os
import shlex
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TAGS_DIR = os.path.join(ROOT, "data", "Library", "Tags")
HELP_DIR = os.path.join(ROOT, "data", "Help", "Tags")
HIGHLIGHT_TABLE = os.path.join(ROOT, "src", "core", "highlight", "HtmlTagNames.inc")
VOID_TABLE = os.path.join(ROOT, "src", "core", "markup", "HtmlVoidElements.inc")

# The global attributes every element in the body takes: the first four are
# rows of every description (after the tag's own), the rest are offered by the
# editor's completion after them.
GLOBAL = ["class", "id", "style", "title"]
MORE_GLOBAL = ["lang", "dir", "hidden", "tabindex", "accesskey", "contenteditable", "draggable", "spellcheck",
               "translate"]

# Attributes written without a value: their presence is the value.
BOOLEAN = {"allowfullscreen", "async", "autofocus", "autoplay", "checked", "compact", "controls", "default",
           "defer", "disabled", "formnovalidate", "hidden", "ismap", "loop", "multiple", "muted", "nomodule",
           "noshade", "novalidate", "open", "playsinline", "readonly", "required", "reversed", "selected"}

# Attributes kept only for old pages (CSS does their work): never the first
# row of a tag nor the row the panel focuses; listed after the others. Tags
# that are themselves obsolete keep their attributes in place.
OBSOLETE = {"align", "valign", "bgcolor", "border", "cellpadding", "cellspacing", "summary", "manifest", "noshade",
            "compact"}
OBSOLETE_TAGS = {"FONT", "CENTER"}

# What kind of value an attribute takes where the editor can help: a colour
# (the colour mixer) or a file (the files beside the document).
KIND = {"color": "colour", "bgcolor": "colour",
        "href": "file", "src": "file", "data": "file", "poster": "file", "action": "file", "formaction": "file"}

# Fixed values of an attribute wherever it appears (a tag may give its own in
# T(values=...)); the first ones are those of the panel's context menu.
VALUES = {
    "align": "left center right justify top middle bottom",
    "valign": "top middle bottom baseline",
    "target": "_blank _self _parent _top _search",
    "shape": "rect circle poly default circ",
    "dir": "ltr rtl auto",
    "method": "get post dialog",
    "formmethod": "get post",
    "enctype": "application/x-www-form-urlencoded multipart/form-data text/plain",
    "autocomplete": "on off",
    "loading": "lazy eager",
    "decoding": "async sync auto",
    "crossorigin": "anonymous use-credentials",
    "preload": "none metadata auto",
    "wrap": "soft hard",
    "kind": "subtitles captions descriptions chapters metadata",
    "scope": "row col rowgroup colgroup",
    "contenteditable": "true false",
    "draggable": "true false",
    "spellcheck": "true false",
    "translate": "yes no",
    "rel": "stylesheet icon alternate canonical author help license next prev nofollow noopener noreferrer preload search",
    "referrerpolicy": "no-referrer no-referrer-when-downgrade origin origin-when-cross-origin same-origin "
                      "strict-origin strict-origin-when-cross-origin unsafe-url",
    "http-equiv": "refresh content-type default-style content-security-policy x-ua-compatible",
    "charset": "utf-8 windows-1251",
    "sandbox": "allow-forms allow-modals allow-popups allow-same-origin allow-scripts allow-top-navigation",
    "media": "all screen print",
    "lang": "ru en",
}
INPUT_TYPES = ("button checkbox file hidden image password radio reset submit text "
               "color date datetime-local email month number range search tel time url week")

# Meaning of each attribute, and the values it takes where they are a short list.
ATTR = {
    "abbr": "краткая форма заголовка для экранных дикторов",
    "accept": "типы файлов, которые предлагает выбрать поле (например image/*, .pdf)",
    "accept-charset": "кодировки, в которых форма отправляет данные",
    "accesskey": "клавиша быстрого доступа к элементу",
    "action": "адрес программы на сервере, которая принимает данные формы",
    "align": "выравнивание (устаревший атрибут, лучше CSS): left, center, right, justify",
    "allow": "разрешения встроенной странице (например fullscreen)",
    "allowfullscreen": "разрешить полноэкранный режим; значение не нужно (в панели вставки тега - allowfullscreen)",
    "alt": "текст вместо картинки: его читают экранные дикторы и поисковики",
    "async": "загружать скрипт параллельно со страницей; значение не нужно (в панели вставки тега - async)",
    "autocomplete": "подсказки браузера при вводе: on или off",
    "autofocus": "поле получает фокус при открытии страницы; значение не нужно (в панели вставки тега - autofocus)",
    "autoplay": "воспроизводить сразу после загрузки; значение не нужно (в панели вставки тега - autoplay)",
    "bgcolor": "цвет фона (устаревший атрибут), например #FFFFFF",
    "border": "толщина рамки в пикселях",
    "cellpadding": "отступ текста от границы ячейки, в пикселях",
    "cellspacing": "расстояние между ячейками, в пикселях",
    "charset": "кодировка документа, например windows-1251 или utf-8",
    "checked": "флажок или переключатель включён; значение не нужно (в панели вставки тега - checked)",
    "cite": "адрес источника цитаты или причины правки",
    "color": "цвет текста: имя (red) или #RRGGBB",
    "cols": "ширина поля в символах",
    "colspan": "на сколько столбцов растягивается ячейка",
    "content": "значение метаданных",
    "contenteditable": "пользователь может править содержимое: true или false",
    "controls": "показать кнопки управления плеером; значение не нужно (в панели вставки тега - controls)",
    "coords": "координаты области: для rect x1,y1,x2,y2; для circle x,y,r; для poly пары x,y",
    "crossorigin": "запрос к чужому сайту: anonymous или use-credentials",
    "data": "адрес встраиваемого файла",
    "datetime": "дата и время в машинном виде, например 2024-05-01 или 2024-05-01T10:00",
    "decoding": "как декодировать картинку: sync, async или auto",
    "defer": "выполнить скрипт после разбора страницы; значение не нужно (в панели вставки тега - defer)",
    "dir": "направление текста: ltr, rtl или auto",
    "disabled": "элемент недоступен; значение не нужно (в панели вставки тега - disabled)",
    "download": "скачивать файл по ссылке, а не открывать; значение задаёт имя файла",
    "draggable": "элемент можно перетаскивать: true или false",
    "enctype": "способ кодирования данных формы: application/x-www-form-urlencoded, multipart/form-data (для файлов), text/plain",
    "face": "название шрифта, можно несколько через запятую",
    "for": "id поля, к которому относится подпись или результат",
    "form": "id формы, к которой относится элемент вне её",
    "formaction": "адрес отправки для этой кнопки вместо action формы",
    "headers": "id ячеек-заголовков, к которым относится ячейка",
    "height": "высота в пикселях",
    "hidden": "скрыть элемент; значение не нужно (в панели вставки тега - hidden)",
    "high": "граница высоких значений шкалы",
    "href": "адрес, на который ведёт ссылка или который подключается",
    "hreflang": "язык документа по ссылке",
    "http-equiv": "заголовок HTTP, который заменяет метатег (например refresh)",
    "id": "уникальное имя элемента на странице: для ссылок #имя, CSS и скриптов",
    "class": "имя класса CSS (можно несколько через пробел)",
    "style": "стиль CSS прямо у элемента, например color: red",
    "title": "всплывающая подсказка",
    "kind": "вид дорожки: subtitles, captions, descriptions, chapters, metadata",
    "label": "подпись пункта или дорожки",
    "lang": "язык содержимого, например ru или en",
    "list": "id списка подсказок datalist",
    "loading": "отложенная загрузка: lazy или eager",
    "loop": "повторять воспроизведение; значение не нужно (в панели вставки тега - loop)",
    "low": "граница низких значений шкалы",
    "max": "наибольшее значение",
    "maxlength": "наибольшее число символов",
    "media": "для каких устройств и экранов (медиазапрос), например screen, print",
    "method": "способ отправки формы: get или post",
    "min": "наименьшее значение",
    "minlength": "наименьшее число символов",
    "multiple": "можно выбрать несколько значений; значение не нужно (в панели вставки тега - multiple)",
    "muted": "без звука; значение не нужно (в панели вставки тега - muted)",
    "name": "имя элемента: под ним значение уходит на сервер (у A - имя якоря)",
    "nomodule": "не выполнять в браузерах с поддержкой модулей; значение не нужно (в панели вставки тега - nomodule)",
    "novalidate": "не проверять поля перед отправкой; значение не нужно (в панели вставки тега - novalidate)",
    "open": "раскрыт при открытии страницы; значение не нужно (в панели вставки тега - open)",
    "optimum": "лучшее значение шкалы",
    "pattern": "регулярное выражение, которому должно соответствовать значение",
    "placeholder": "серая подсказка в пустом поле",
    "poster": "картинка, которую видно до начала воспроизведения",
    "preload": "что загружать заранее: none, metadata или auto",
    "readonly": "значение нельзя изменить; значение не нужно (в панели вставки тега - readonly)",
    "referrerpolicy": "что сообщать сайту о странице-источнике, например no-referrer",
    "rel": "связь с документом: stylesheet, icon, nofollow, noopener, alternate и др.",
    "required": "поле обязательно для заполнения; значение не нужно (в панели вставки тега - required)",
    "reversed": "нумерация по убыванию; значение не нужно (в панели вставки тега - reversed)",
    "rows": "высота поля в строках",
    "rowspan": "на сколько строк растягивается ячейка",
    "sandbox": "ограничения встроенной страницы, например allow-scripts",
    "scope": "к чему относится заголовок: row, col, rowgroup, colgroup",
    "selected": "пункт выбран сразу; значение не нужно (в панели вставки тега - selected)",
    "shape": "форма области: rect, circle (circ), poly или default",
    "size": "размер: у шрифта от 1 до 7 (или +1, -1), у поля - ширина в символах, у списка - число видимых строк",
    "sizes": "размеры картинки при разной ширине экрана",
    "span": "сколько столбцов охватывает элемент",
    "src": "адрес файла (картинки, скрипта, видео, страницы)",
    "srcdoc": "HTML-код встроенной страницы прямо в атрибуте",
    "srclang": "язык дорожки, например ru",
    "srcset": "варианты картинки для разных экранов: файл и ширина (400w) или плотность (2x)",
    "start": "с какого номера начинать нумерацию",
    "step": "шаг значения",
    "tabindex": "порядок перехода по клавише Tab",
    "target": "где открыть: _blank (новое окно), _self, _parent, _top или имя фрейма",
    "type": "тип: у поля ввода text, password, checkbox, radio, submit, file, hidden и др.; у списка 1, a, A, i, I; у файла - его MIME-тип",
    "usemap": "имя карты ссылок (#имя), которая действует на картинке",
    "valign": "вертикальное выравнивание (устаревший атрибут): top, middle, bottom, baseline",
    "value": "значение элемента",
    "width": "ширина в пикселях или процентах",
    "wrap": "перенос строк при отправке: soft или hard",
    "xmlns": "пространство имён XML (для XHTML: http://www.w3.org/1999/xhtml)",
    "manifest": "адрес манифеста приложения (устаревший)",
    "ping": "адреса, которые получат уведомление о переходе по ссылке",
    "integrity": "контрольная сумма подключаемого файла",
    "formmethod": "способ отправки для этой кнопки: get или post",
    "dirname": "имя, под которым отправится направление текста",
    "ismap": "серверная карта ссылок; значение не нужно (в панели вставки тега - ismap)",
    "playsinline": "воспроизводить на телефоне внутри страницы; значение не нужно (в панели вставки тега - playsinline)",
    "default": "дорожка включена по умолчанию; значение не нужно (в панели вставки тега - default)",
    "summary": "краткое описание таблицы (устаревший атрибут)",
    "noshade": "линия без объёма; значение не нужно (в панели вставки тега - noshade) (устаревший атрибут)",
    "compact": "сжатый список (устаревший атрибут)",
    "spellcheck": "проверять ли правописание в поле: true или false",
    "translate": "переводить ли содержимое автоматическими переводчиками: yes или no",
    "formnovalidate": "отправить форму этой кнопкой без проверки полей; значение не нужно (в панели вставки тега - formnovalidate)",
}

# One group per line of headers: (Russian header, tags). A tag is
# (NAME, comment, own attributes, attribute filled first, void, presets, example,
# attributes obsolete on this tag besides OBSOLETE, fixed values of its own).
# Own attributes are a space-separated string; "-" before the list drops the
# global attributes (head elements). Presets are "attr=value" pairs; values
# map an attribute to its space-separated values.
def T(name, comment, attrs="", first=None, void=False, presets="", example=None, old="", values=None):
    return dict(name=name, comment=comment, attrs=attrs, first=first, void=void, presets=presets,
                example=example, old=set(old.split()), values=values or {})

GROUPS = [
    ("Документ", [
        T("HTML", "Корневой элемент: вся страница внутри него", "-lang manifest xmlns", "lang", presets="lang=ru",
          example="<!DOCTYPE html>\n<html lang=ru>\n<head>...</head>\n<body>...</body>\n</html>"),
        T("HEAD", "Заголовочная часть: сведения о странице, которые не видны в окне", "-",
          example="<head>\n<meta charset=utf-8>\n<title>Моя страница</title>\n</head>"),
        T("TITLE", "Название страницы: видно в заголовке окна и в закладках", "-",
          example="<title>Прайс-лист на май</title>"),
        T("META", "Метаданные страницы: кодировка, описание, ключевые слова", "-charset name content http-equiv",
          "charset", True, values={"name": "description keywords author viewport robots generator"}, example="<meta charset=utf-8>\n<meta name=description content=\"Цены на наши товары\">"),
        T("LINK", "Подключение внешнего ресурса: таблицы стилей, значка сайта", "-rel href type media hreflang sizes crossorigin integrity",
          "href", True, presets="rel=stylesheet", values={"type": "text/css image/png image/svg+xml image/x-icon"}, example="<link rel=stylesheet href=\"style.css\">"),
        T("BASE", "Базовый адрес для всех относительных ссылок страницы", "-href target", "href", True,
          example="<base href=\"http://example.com/docs/\">"),
        T("STYLE", "Таблица стилей CSS внутри страницы", "-media type", values={"type": "text/css"},
          example="<style>\nh1 { color: navy }\n</style>"),
        T("BODY", "Тело страницы: всё, что видно в окне браузера", "bgcolor",
          example="<body>\n<h1>Здравствуйте!</h1>\n</body>"),
    ]),
    ("Разделы", [
        T("HEADER", "Шапка страницы или раздела: логотип, заголовок, навигация"),
        T("NAV", "Блок навигации: главное меню сайта, оглавление"),
        T("MAIN", "Основное содержание страницы (один раз на странице)"),
        T("ARTICLE", "Самостоятельная статья, запись блога, новость"),
        T("SECTION", "Тематический раздел документа, обычно с заголовком"),
        T("ASIDE", "Побочный материал: врезка, боковая колонка"),
        T("SEARCH", "Область поиска по сайту или странице: форма поиска и её подсказки",
          example="<search>\n<form action=\"find.php\">\n<input type=search name=q>\n</form>\n</search>"),
        T("FOOTER", "Подвал страницы или раздела: автор, копирайт, контакты"),
        T("ADDRESS", "Контактные сведения автора или владельца страницы"),
        T("H1", "Заголовок первого уровня (самый крупный)", "align", example="<h1>Глава первая</h1>"),
        T("H2", "Заголовок второго уровня", "align"),
        T("H3", "Заголовок третьего уровня", "align"),
        T("H4", "Заголовок четвёртого уровня", "align"),
        T("H5", "Заголовок пятого уровня", "align"),
        T("H6", "Заголовок шестого уровня (самый мелкий)", "align"),
        T("HGROUP", "Заголовок вместе с подзаголовком или слоганом",
          example="<hgroup>\n<h1>Пелм</h1>\n<p>Редактор для тех, кто пишет разметку руками</p>\n</hgroup>"),
        T("DIV", "Блок без особого смысла: контейнер для оформления через CSS", "align"),
    ]),
    ("Текст", [
        T("P", "Абзац текста", "align", example="<p>Первый абзац.</p>\n<p>Второй абзац.</p>"),
        T("BR", "Перевод строки внутри абзаца", void=True, example="Москва,<br>ул. Тверская, 1"),
        T("HR", "Горизонтальная линия: смена темы", "align width size noshade color", void=True, old="width size color",
          example="<p>Конец главы.</p>\n<hr>"),
        T("PRE", "Текст с сохранением пробелов и переводов строк, моноширинным шрифтом",
          example="<pre>\nстрока 1\n    строка 2\n</pre>"),
        T("BLOCKQUOTE", "Большая цитата отдельным блоком", "cite", "cite"),
        T("Q", "Короткая цитата внутри строки (браузер добавит кавычки)", "cite"),
        T("CITE", "Название произведения или источника", example="<cite>Война и мир</cite>"),
        T("CODE", "Фрагмент программного кода", example="Вызовите <code>alert()</code>"),
        T("KBD", "Клавиши, которые нажимает пользователь", example="Нажмите <kbd>Ctrl+S</kbd>"),
        T("SAMP", "Пример вывода программы", example="<samp>Файл не найден</samp>"),
        T("VAR", "Переменная в формуле или программе"),
        T("EM", "Выделение голосом: смысловой акцент (курсивом)"),
        T("STRONG", "Важный текст (полужирным)"),
        T("SMALL", "Мелкий шрифт: примечания, оговорки"),
        T("MARK", "Выделенный маркером текст: найденное, отмеченное"),
        T("ABBR", "Сокращение; расшифровку пишут в title"),
        T("DFN", "Термин, который здесь определяется"),
        T("TIME", "Дата или время в машинно-читаемом виде", "datetime", "datetime",
          example="<time datetime=2024-05-01>1 мая</time>"),
        T("DATA", "Значение с машинно-читаемым вариантом", "value", "value"),
        T("SPAN", "Кусок текста без особого смысла: для оформления через CSS"),
        T("INS", "Вставленный при правке текст", "cite datetime"),
        T("DEL", "Удалённый при правке текст (зачёркнут)", "cite datetime"),
        T("BDI", "Текст с независимым направлением письма"),
        T("BDO", "Текст с принудительным направлением письма", "dir", "dir", presets="dir=rtl"),
        T("WBR", "Место, где можно перенести длинное слово", "-", void=True),
        T("RUBY", "Текст с надстрочной аннотацией (произношение)"),
        T("RT", "Аннотация внутри RUBY"),
        T("RP", "Скобки вокруг аннотации для браузеров, не умеющих RUBY",
          example="<ruby>МГУ<rp>(</rp><rt>Московский университет</rt><rp>)</rp></ruby>"),
    ]),
    ("Шрифт", [
        T("B", "Полужирный текст", example="<b>Внимание!</b>"),
        T("I", "Курсив", example="<i>Вот так</i>"),
        T("U", "Подчёркнутый текст"),
        T("S", "Зачёркнутый текст: уже неверно или неактуально"),
        T("SUP", "Надстрочный текст: степень, сноска", example="E = mc<sup>2</sup>"),
        T("SUB", "Подстрочный текст: индекс", example="H<sub>2</sub>O"),
        T("FONT", "Шрифт: гарнитура, размер и цвет текста (устаревший тег, лучше CSS)", "face size color", "face",
          values={"size": "1 2 3 4 5 6 7 +1 +2 -1 -2"},
          example="<font face=Arial size=4 color=#CC0000>Распродажа</font>"),
        T("CENTER", "Выравнивание по центру (устаревший тег, лучше CSS)"),
    ]),
    ("Списки", [
        T("UL", "Маркированный список", "type compact", old="type", values={"type": "disc circle square"}, example="<ul>\n<li>Хлеб</li>\n<li>Молоко</li>\n</ul>"),
        T("OL", "Нумерованный список", "type start reversed", values={"type": "1 a A i I"}, example="<ol start=3>\n<li>третий</li>\n<li>четвёртый</li>\n</ol>"),
        T("LI", "Пункт списка", "value type", old="type", values={"type": "1 a A i I disc circle square"}),
        T("DL", "Список определений: термины и их описания",
          example="<dl>\n<dt>HTML</dt>\n<dd>Язык разметки страниц</dd>\n</dl>"),
        T("DT", "Термин в списке определений"),
        T("DD", "Описание термина в списке определений"),
        T("MENU", "Список команд: кнопки панели инструментов",
          example="<menu>\n<li><button>Копировать</button></li>\n<li><button>Вставить</button></li>\n</menu>"),
    ]),
    ("Ссылки и рисунки", [
        T("A", "Гиперссылка или якорь", "href target name rel download hreflang type ping referrerpolicy", "href",
          example="<a href=\"contacts.html\" target=_blank>Контакты</a>"),
        T("IMG", "Рисунок", "src alt width height srcset sizes loading decoding usemap ismap border align", "src",
          True, example="<img src=\"img/logo.png\" alt=Логотип width=120 height=60>"),
        T("PICTURE", "Рисунок с вариантами для разных экранов (SOURCE и IMG внутри)"),
        T("SOURCE", "Вариант файла для PICTURE, VIDEO или AUDIO", "-src srcset type media sizes", "src", True),
        T("FIGURE", "Иллюстрация с подписью: рисунок, схема, листинг"),
        T("FIGCAPTION", "Подпись к FIGURE"),
        T("MAP", "Карта ссылок для картинки", "name", "name",
          example="<map name=plan>\n<area shape=rect coords=0,0,50,50 href=\"a.html\" alt=Север>\n</map>"),
        T("AREA", "Область-ссылка карты MAP", "shape coords href alt target download rel", "shape", True,
          presets="shape=rect"),
        T("IFRAME", "Встроенная страница", "src name width height allow allowfullscreen loading sandbox srcdoc referrerpolicy", "src",
          example="<iframe src=\"map.html\" width=400 height=300></iframe>"),
        T("EMBED", "Встроенный внешний объект (плагин)", "src type width height", "src", True),
        T("OBJECT", "Внешний объект: документ, плагин", "data type name width height form usemap", "data"),
        T("VIDEO", "Видеоролик", "src poster width height controls autoplay loop muted preload playsinline crossorigin", "src",
          example="<video src=\"film.mp4\" controls width=640></video>"),
        T("AUDIO", "Звук", "src controls autoplay loop muted preload crossorigin", "src"),
        T("TRACK", "Дорожка субтитров для VIDEO или AUDIO", "-src kind srclang label default", "src", True,
          presets="kind=subtitles"),
        T("CANVAS", "Область для рисования скриптом", "width height", "width"),
    ]),
    ("Таблицы", [
        T("TABLE", "Таблица", "border cellpadding cellspacing width align bgcolor summary", old="width",
          example="<table class=price>\n<tr><th>Товар</th><th>Цена</th></tr>\n<tr><td>Хлеб</td><td>40</td></tr>\n</table>"),
        T("CAPTION", "Заголовок таблицы", "align"),
        T("COLGROUP", "Группа столбцов таблицы", "span width"),
        T("COL", "Столбец таблицы (для оформления)", "span width", void=True),
        T("THEAD", "Шапка таблицы: строки заголовков"),
        T("TBODY", "Тело таблицы: строки данных"),
        T("TFOOT", "Подвал таблицы: итоги"),
        T("TR", "Строка таблицы", "align valign bgcolor", example="<tr><td>1</td><td>2</td></tr>"),
        T("TH", "Ячейка-заголовок таблицы", "colspan rowspan scope headers abbr align valign width bgcolor", old="width"),
        T("TD", "Ячейка таблицы", "colspan rowspan headers align valign width height bgcolor", old="width height",
          example="<td colspan=2>Итого</td>"),
    ]),
    ("Формы", [
        T("FORM", "Форма: поля ввода, которые отправляются на сервер", "action method enctype name target accept-charset autocomplete novalidate",
          "action", presets="method=post",
          example="<form action=\"send.php\" method=post>\n<input type=text name=login>\n<input type=submit value=Войти>\n</form>"),
        T("INPUT", "Поле ввода: текст, пароль, флажок, переключатель, кнопка, файл",
          "type name value size maxlength placeholder checked disabled readonly required autofocus autocomplete min max step pattern list accept multiple form src alt",
          "name", True, presets="type=text", values={"type": INPUT_TYPES},
          example="<input type=checkbox name=agree value=1 checked>"),
        T("BUTTON", "Кнопка", "type name value disabled form formaction formmethod formnovalidate autofocus", "type",
          presets="type=submit", values={"type": "submit reset button"},
          example="<button type=submit>Отправить</button>"),
        T("LABEL", "Подпись к полю ввода: щелчок по ней переводит в поле", "for form", "for",
          example="<label for=mail>Почта:</label> <input type=email id=mail name=mail>"),
        T("SELECT", "Раскрывающийся список", "name size multiple disabled required form autofocus", "name",
          example="<select name=city>\n<option value=msk>Москва</option>\n<option value=spb selected>Петербург</option>\n</select>"),
        T("OPTION", "Пункт списка SELECT или DATALIST", "value selected disabled label", "value"),
        T("OPTGROUP", "Группа пунктов списка SELECT", "label disabled", "label"),
        T("DATALIST", "Список подсказок для поля ввода (связь через атрибут list)"),
        T("TEXTAREA", "Многострочное поле ввода", "name rows cols maxlength placeholder wrap disabled readonly required form autofocus",
          "name", presets="rows=5 cols=40", example="<textarea name=message rows=5 cols=40></textarea>"),
        T("FIELDSET", "Группа полей формы в рамке", "name disabled form"),
        T("LEGEND", "Заголовок группы FIELDSET"),
        T("OUTPUT", "Результат вычисления в форме", "for name form", "for"),
        T("PROGRESS", "Индикатор выполнения", "value max", "value", presets="max=100"),
        T("METER", "Шкала значения в известных пределах", "value min max low high optimum", "value"),
    ]),
    ("Интерактивные", [
        T("DETAILS", "Раскрывающийся блок с подробностями", "open",
          example="<details>\n<summary>Подробнее</summary>\n<p>Скрытый текст.</p>\n</details>"),
        T("SUMMARY", "Заголовок блока DETAILS, по щелчку раскрывает его"),
        T("DIALOG", "Диалоговое окно", "open"),
    ]),
    ("Скрипты", [
        T("SCRIPT", "Сценарий JavaScript: внутри страницы или из файла", "-src type async defer crossorigin integrity nomodule", "src",
          values={"type": "module text/javascript importmap"},
          example="<script src=\"menu.js\"></script>"),
        T("NOSCRIPT", "Содержимое для браузеров с выключенными скриптами"),
        T("TEMPLATE", "Шаблон разметки для скриптов: браузер его не показывает"),
        T("SLOT", "Место в шаблоне веб-компонента, куда попадает разметка страницы", "name", "name",
          example="<template id=card>\n<h2><slot name=title>Без названия</slot></h2>\n</template>"),
    ]),
]

# What the CSS properties of the CSS highlighter's list mean, and values
# often written after them (data/Library/Tags/css.pel).
CSS_COLOURS = "black white red green blue yellow gray silver maroon navy purple teal olive lime aqua fuchsia orange transparent currentColor"
CSS_LENGTH = "0 auto 1px 1em 1rem 50% 100%"
CSS_BORDER_STYLE = "none solid dashed dotted double groove ridge inset outset hidden"
CSS = [
    ("azimuth", "направление источника звука при чтении страницы вслух", "left center right behind"),
    ("background", "фон элемента одной строкой: цвет, картинка, повтор, положение", "none transparent url() no-repeat center"),
    ("background-attachment", "прокручивается ли фоновая картинка вместе с содержимым", "scroll fixed local"),
    ("background-color", "цвет фона", CSS_COLOURS),
    ("background-image", "фоновая картинка: url(адрес)", "none url() linear-gradient()"),
    ("background-position", "положение фоновой картинки", "left top center right bottom 50% 0 0"),
    ("background-repeat", "повтор фоновой картинки", "repeat no-repeat repeat-x repeat-y"),
    ("border", "рамка одной строкой: толщина, стиль, цвет", "none 1px solid"),
    ("border-collapse", "слияние рамок соседних ячеек таблицы", "collapse separate"),
    ("border-color", "цвет рамки", CSS_COLOURS),
    ("border-spacing", "расстояние между рамками ячеек", "0 2px"),
    ("border-style", "стиль линии рамки", CSS_BORDER_STYLE),
    ("border-top", "верхняя рамка одной строкой", "none 1px solid"),
    ("border-right", "правая рамка одной строкой", "none 1px solid"),
    ("border-bottom", "нижняя рамка одной строкой", "none 1px solid"),
    ("border-left", "левая рамка одной строкой", "none 1px solid"),
    ("border-top-color", "цвет верхней рамки", CSS_COLOURS),
    ("border-right-color", "цвет правой рамки", CSS_COLOURS),
    ("border-bottom-color", "цвет нижней рамки", CSS_COLOURS),
    ("border-left-color", "цвет левой рамки", CSS_COLOURS),
    ("border-top-style", "стиль верхней рамки", CSS_BORDER_STYLE),
    ("border-right-style", "стиль правой рамки", CSS_BORDER_STYLE),
    ("border-bottom-style", "стиль нижней рамки", CSS_BORDER_STYLE),
    ("border-left-style", "стиль левой рамки", CSS_BORDER_STYLE),
    ("border-top-width", "толщина верхней рамки", "thin medium thick 1px"),
    ("border-right-width", "толщина правой рамки", "thin medium thick 1px"),
    ("border-bottom-width", "толщина нижней рамки", "thin medium thick 1px"),
    ("border-left-width", "толщина левой рамки", "thin medium thick 1px"),
    ("border-width", "толщина рамки", "thin medium thick 1px"),
    ("bottom", "отступ позиционированного элемента от нижнего края", CSS_LENGTH),
    ("caption-side", "где стоит заголовок таблицы", "top bottom"),
    ("clear", "с какой стороны не должно быть плавающих элементов", "none left right both"),
    ("clip", "видимая часть абсолютно позиционированного элемента", "auto rect()"),
    ("color", "цвет текста", CSS_COLOURS),
    ("content", "содержимое, которое добавляют ::before и ::after", "\"\" none normal attr() counter()"),
    ("counter-increment", "увеличить счётчик CSS", "none"),
    ("counter-reset", "сбросить счётчик CSS", "none"),
    ("cue", "звуки до и после элемента при чтении вслух", "none url()"),
    ("cue-after", "звук после элемента при чтении вслух", "none url()"),
    ("cue-before", "звук перед элементом при чтении вслух", "none url()"),
    ("cursor", "вид указателя мыши над элементом", "auto default pointer text move wait help crosshair not-allowed"),
    ("direction", "направление письма", "ltr rtl"),
    ("display", "как элемент выводится: блоком, в строку, гибким блоком, сеткой, не выводится", "block inline inline-block flex grid none table list-item contents"),
    ("elevation", "высота источника звука при чтении вслух", "below level above higher lower"),
    ("empty-cells", "показывать ли рамки пустых ячеек", "show hide"),
    ("float", "обтекание: элемент прижимается к краю, текст его обтекает", "none left right"),
    ("font", "шрифт одной строкой: стиль, насыщенность, размер, семейство", "inherit"),
    ("font-family", "семейство шрифта, через запятую по убыванию желательности", "serif sans-serif monospace Arial Verdana Georgia \"Times New Roman\""),
    ("font-size", "размер шрифта", "small medium large x-large 1em 100% 16px"),
    ("font-size-adjust", "подгонка размера запасного шрифта", "none"),
    ("font-stretch", "ширина начертания шрифта", "normal condensed expanded"),
    ("font-style", "курсив", "normal italic oblique"),
    ("font-variant", "малые прописные", "normal small-caps"),
    ("font-weight", "насыщенность шрифта", "normal bold bolder lighter 400 700"),
    ("height", "высота элемента", CSS_LENGTH),
    ("left", "отступ позиционированного элемента от левого края", CSS_LENGTH),
    ("letter-spacing", "расстояние между буквами", "normal 1px 0.1em"),
    ("line-height", "высота строки текста", "normal 1.5 1.2em"),
    ("list-style", "маркер списка одной строкой: вид, положение, картинка", "none disc decimal inside outside"),
    ("list-style-image", "картинка вместо маркера списка", "none url()"),
    ("list-style-position", "маркер внутри или снаружи пункта", "inside outside"),
    ("list-style-type", "вид маркера или нумерации списка", "none disc circle square decimal lower-alpha upper-alpha lower-roman upper-roman"),
    ("margin", "внешние отступы: сверху, справа, снизу, слева", "0 auto 1em"),
    ("margin-top", "внешний отступ сверху", CSS_LENGTH),
    ("margin-right", "внешний отступ справа", CSS_LENGTH),
    ("margin-bottom", "внешний отступ снизу", CSS_LENGTH),
    ("margin-left", "внешний отступ слева", CSS_LENGTH),
    ("marker-offset", "расстояние от маркера до содержимого (устарело)", "auto"),
    ("marks", "метки обреза при печати", "none crop cross"),
    ("max-height", "наибольшая высота", "none 100%"),
    ("max-width", "наибольшая ширина", "none 100%"),
    ("min-height", "наименьшая высота", "0 100%"),
    ("min-width", "наименьшая ширина", "0 100%"),
    ("orphans", "строк абзаца, оставляемых внизу страницы при печати", "2"),
    ("outline", "контур вокруг элемента одной строкой", "none 1px solid"),
    ("outline-color", "цвет контура", CSS_COLOURS),
    ("outline-style", "стиль линии контура", CSS_BORDER_STYLE),
    ("outline-width", "толщина контура", "thin medium thick 1px"),
    ("overflow", "что делать с содержимым, которое не помещается", "visible hidden scroll auto"),
    ("padding", "внутренние отступы: сверху, справа, снизу, слева", "0 1em"),
    ("padding-top", "внутренний отступ сверху", "0 1em"),
    ("padding-right", "внутренний отступ справа", "0 1em"),
    ("padding-bottom", "внутренний отступ снизу", "0 1em"),
    ("padding-left", "внутренний отступ слева", "0 1em"),
    ("page", "имя страницы для печати", "auto"),
    ("page-break-after", "разрыв страницы после элемента при печати", "auto always avoid left right"),
    ("page-break-before", "разрыв страницы перед элементом при печати", "auto always avoid left right"),
    ("page-break-inside", "разрыв страницы внутри элемента при печати", "auto avoid"),
    ("pause", "паузы до и после элемента при чтении вслух", "0 1s"),
    ("pause-after", "пауза после элемента при чтении вслух", "0 1s"),
    ("pause-before", "пауза перед элементом при чтении вслух", "0 1s"),
    ("pitch", "высота голоса при чтении вслух", "x-low low medium high x-high"),
    ("pitch-range", "изменчивость высоты голоса", "50"),
    ("play-during", "фоновый звук при чтении элемента", "auto none url()"),
    ("position", "способ позиционирования элемента", "static relative absolute fixed sticky"),
    ("quotes", "кавычки для элемента Q", "none \"«\" \"»\""),
    ("richness", "звонкость голоса при чтении вслух", "50"),
    ("right", "отступ позиционированного элемента от правого края", CSS_LENGTH),
    ("size", "размер и ориентация страницы при печати", "auto portrait landscape A4"),
    ("speak", "читать ли элемент вслух", "normal none spell-out"),
    ("speak-header", "читать ли заголовки ячеек таблицы", "once always"),
    ("speak-numeral", "как читать числа", "digits continuous"),
    ("speak-punctuation", "читать ли знаки препинания", "code none"),
    ("speech-rate", "скорость чтения вслух", "slow medium fast"),
    ("stress", "ударение в голосе", "50"),
    ("table-layout", "как браузер рассчитывает ширину столбцов", "auto fixed"),
    ("text-align", "выравнивание текста", "left right center justify start end"),
    ("text-decoration", "подчёркивание, зачёркивание, надчёркивание текста", "none underline line-through overline"),
    ("text-indent", "отступ первой строки абзаца", "0 1em 2em"),
    ("text-shadow", "тень текста: сдвиг, размытие, цвет", "none 1px 1px 2px gray"),
    ("text-transform", "регистр букв текста", "none uppercase lowercase capitalize"),
    ("top", "отступ позиционированного элемента от верхнего края", CSS_LENGTH),
    ("unicode-bidi", "встраивание направления письма", "normal embed bidi-override isolate"),
    ("vertical-align", "вертикальное выравнивание в строке или ячейке", "baseline top middle bottom sub super text-top text-bottom"),
    ("visibility", "виден ли элемент (место он занимает всё равно)", "visible hidden collapse"),
    ("voice-family", "голос для чтения вслух", "male female"),
    ("volume", "громкость чтения вслух", "silent soft medium loud"),
    ("white-space", "как обрабатываются пробелы и переводы строк", "normal nowrap pre pre-wrap pre-line"),
    ("widows", "строк абзаца, переносимых на новую страницу при печати", "2"),
    ("width", "ширина элемента", CSS_LENGTH),
    ("word-spacing", "расстояние между словами", "normal 1px 0.2em"),
    ("z-index", "порядок наложения позиционированных элементов", "auto 0 1 10 100"),
]


VOID_NOTE = "У тега нет закрывающей пары."

# Tags of old browsers that the library does not offer but the highlighter
# still shows as known: (NAME, has a closing form).
HIGHLIGHTER_ONLY = [
    ("!DOCTYPE", False), ("ACRONYM", True), ("APPLET", True), ("BASEFONT", False), ("BGSOUND", False),
    ("BIG", True), ("BLINK", True), ("COMMENT", True), ("DIR", True), ("FRAME", False), ("FRAMESET", True),
    ("ILAYER", True), ("ISINDEX", False), ("KEYGEN", False), ("LAYER", True), ("LISTING", True),
    ("MARQUEE", True), ("MULTICOL", True), ("NEXTID", False), ("NOBR", True), ("NOEMBED", True),
    ("NOFRAMES", True), ("NOLAYER", True), ("PARAM", False), ("PLAINTEXT", False), ("SERVER", True),
    ("SPACER", False), ("STRIKE", True), ("TT", True), ("XMP", True),
]
# Void tags of the library that old pages close all the same: the highlighter
# knows their closing form.
CLOSED_VOID = {"EMBED"}
# The highlighter's lookup: names whose hash reaches this are never keywords.
TAG_SLOTS = 251


def obsolete_attrs(tag):
    """The attributes of the tag kept only for old pages."""
    if tag["name"] in OBSOLETE_TAGS:
        return set()
    own = tag["attrs"].lstrip("-").split()
    return {a for a in own if a in OBSOLETE or a in tag["old"]}


def tag_params(tag):
    """The rows: own attributes, the global ones, then the obsolete ones."""
    attrs = tag["attrs"]
    with_globals = not attrs.startswith("-")
    own = attrs.lstrip("-").split()
    old = obsolete_attrs(tag)
    params = [a for a in own if a not in old]
    params += [a for a in GLOBAL if a not in own] if with_globals else []
    params += [a for a in own if a in old]
    presets = dict(p.split("=", 1) for p in tag["presets"].split()) if tag["presets"] else {}
    for key in presets:
        assert key in params, (tag["name"], key)
    for key in tag["values"]:
        assert key in params, (tag["name"], key)
    return params, presets


def first_row(tag):
    params, _ = tag_params(tag)
    default = params.index(tag["first"]) if tag["first"] else 0
    assert not params or params[default] not in obsolete_attrs(tag), (tag["name"], "obsolete first row")
    return default


def help_topic(tag):
    return tag["name"].lower() + ".html"


def crlf(lines):
    return "".join(line + "\r\n" for line in lines)


def description_file(tag):
    params, presets = tag_params(tag)
    lines = ["[Info]",
             "Comment=" + tag["comment"],
             "CloseTag=" + ("no" if tag["void"] else "yes"),
             "Default=%d" % first_row(tag),
             "Help=" + help_topic(tag)]
    if params:
        lines.append("[Params]")
        lines += [p + "=" + presets.get(p, "") for p in params]
    if tag["values"]:
        lines.append("[Values]")
        lines += [a + "=" + "|".join(v.split()) for a, v in tag["values"].items()]
    old = [p for p in params if p in obsolete_attrs(tag)]
    if old:
        lines.append("[Obsolete]")
        lines += [p + "=" for p in old]
    return crlf(lines)


def attributes_file():
    for a in list(VALUES) + list(KIND) + list(BOOLEAN) + GLOBAL + MORE_GLOBAL:
        assert a in ATTR, a
    lines = ["[Comment]"]
    lines += [a + "=" + ATTR[a] for a in sorted(ATTR)]
    lines.append("[Values]")
    lines += [a + "=" + "|".join(VALUES[a].split()) for a in sorted(VALUES)]
    lines.append("[Kind]")
    lines += [a + "=boolean" for a in sorted(BOOLEAN)]
    lines += [a + "=" + KIND[a] for a in sorted(KIND)]
    lines.append("[Global]")
    lines += [a + "=" for a in GLOBAL + MORE_GLOBAL]
    return crlf(lines)


def css_file():
    lines = ["[Comment]"] + [name + "=" + text for name, text, _ in CSS]
    lines.append("[Values]")
    lines += [name + "=" + "|".join(shlex.split(values, posix=False)) for name, _, values in CSS]
    return crlf(lines)


def list_file():
    lines = []
    for header, tags in GROUPS:
        lines.append(">" + header)
        lines += [t["name"] for t in tags]
    return crlf(lines)


def page(title, body):
    head = ["<!DOCTYPE html>",
            "<html lang=\"ru\">",
            "<head>",
            "<meta charset=\"windows-1251\">",
            "<title>" + html.escape(title) + "</title>",
            "<style>body{font-family:sans-serif;max-width:50em;margin:1em auto;padding:0 1em}"
            "pre{background:#f4f4f4;padding:.5em}td,th{padding:2px 8px;vertical-align:top;text-align:left}"
            "th{background:#eee}</style>",
            "</head>",
            "<body>"]
    return crlf(head + body + ["</body>", "</html>"])


def example_of(tag):
    if tag["example"]:
        return tag["example"]
    name = tag["name"].lower()
    if tag["void"]:
        return "<%s>" % name
    return "<%s>текст</%s>" % (name, name)


def tag_page(tag):
    params, presets = tag_params(tag)
    name = tag["name"]
    body = ["<p><a href=\"index.html\">Все теги</a></p>",
            "<h1>&lt;%s&gt;</h1>" % name,
            "<p>" + html.escape(tag["comment"]) + ".</p>",
            "<p>" + (VOID_NOTE if tag["void"] else "Закрывающий тег: &lt;/%s&gt;." % name) + "</p>"]
    if params:
        body += ["<h2>Атрибуты</h2>", "<table>", "<tr><th>Атрибут</th><th>Назначение</th></tr>"]
        old = obsolete_attrs(tag)
        for p in params:
            meaning = html.escape(ATTR[p])
            if p in old and "устаревш" not in meaning:
                meaning += " (устаревший атрибут)"
            if p in presets:
                meaning += " (в панели заранее стоит " + html.escape(presets[p]) + ")"
            body.append("<tr><td><code>%s</code></td><td>%s</td></tr>" % (p, meaning))
        body.append("</table>")
    body += ["<h2>Пример</h2>", "<pre>" + html.escape(example_of(tag), quote=False) + "</pre>"]
    return page("Тег " + name, body)


def index_page():
    body = ["<h1>Справочник по тегам HTML</h1>",
            "<p>Теги в том порядке, в каком их показывает панель вставки тега.</p>"]
    for header, tags in GROUPS:
        body += ["<h2>" + html.escape(header) + "</h2>", "<table>"]
        for t in tags:
            body.append("<tr><td><a href=\"%s\">%s</a></td><td>%s</td></tr>"
                        % (help_topic(t), t["name"], html.escape(t["comment"])))
        body.append("</table>")
    return page("Справочник по тегам HTML", body)


def tag_hash(name):
    """The highlighter's hash: letters 1..26, ! 123, / 122, trailing digits their value."""
    h = 0
    for c in name.upper():
        if "A" <= c <= "Z":
            h += ord(c) - ord("A") + 1
        elif c == "!":
            h += 123
        elif c == "/":
            h += 122
        elif c.isdigit():
            h += int(c)
    return h


def source_lines(header, names):
    lines = ["// Generated by scripts/gen-tags.py from its tag table; edit the table and run", "// the script."]
    lines += ["// " + line for line in header]
    row = ""
    for n in names:
        item = '"%s",' % n
        if len(row) + len(item) + 1 > 100:
            lines.append(row.rstrip())
            row = ""
        row += item + " "
    if row:
        lines.append(row.rstrip())
    return "".join(line + "\n" for line in lines)


def highlighter_table():
    tags = [(t["name"], not t["void"] or t["name"] in CLOSED_VOID) for _, group in GROUPS for t in group]
    tags += HIGHLIGHTER_ONLY
    names = sorted({n for n, _ in tags})
    closing = sorted({"/" + n for n, closed in tags if closed})
    for n in names + closing:
        assert tag_hash(n) < TAG_SLOTS, (n, tag_hash(n))
    return source_lines(["The tag names the HTML highlighter knows: every tag of the library and the",
                         "tags of old pages, then the closing forms of those that have one."], names + closing)


def void_table():
    names = sorted({t["name"] for _, group in GROUPS for t in group if t["void"]} |
                   {n for n, closed in HIGHLIGHTER_ONLY if not closed and not n.startswith("!")})
    return source_lines(["The elements that never get a closing tag."], names)


def outputs():
    files = {os.path.join(TAGS_DIR, "tags.pel"): list_file(),
             os.path.join(TAGS_DIR, "attributes.pel"): attributes_file(),
             os.path.join(TAGS_DIR, "css.pel"): css_file(),
             os.path.join(HELP_DIR, "index.html"): index_page()}
    seen = set()
    for _, tags in GROUPS:
        for t in tags:
            assert t["name"] not in seen, t["name"]
            seen.add(t["name"])
            files[os.path.join(TAGS_DIR, t["name"] + ".pel")] = description_file(t)
            files[os.path.join(HELP_DIR, help_topic(t))] = tag_page(t)
    data = {path: text.encode("cp1251") for path, text in files.items()}
    data[HIGHLIGHT_TABLE] = highlighter_table().encode("ascii")
    data[VOID_TABLE] = void_table().encode("ascii")
    return data


def stale(files):
    found = []
    for folder, ext in ((TAGS_DIR, ".pel"), (HELP_DIR, ".html")):
        if os.path.isdir(folder):
            for name in os.listdir(folder):
                path = os.path.join(folder, name)
                if name.endswith(ext) and path not in files:
                    found.append(path)
    return found


def main():
    files = outputs()
    if "--check" in sys.argv[1:]:
        bad = [p for p, data in files.items() if not os.path.exists(p) or open(p, "rb").read() != data]
        bad += stale(files)
        for p in bad:
            print("out of date:", os.path.relpath(p, ROOT))
        return 1 if bad else 0
    for path in stale(files):
        os.remove(path)
    for path, data in files.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    print("wrote %d files" % len(files))
    return 0


if __name__ == "__main__":
    sys.exit(main())
