// Our Russian texts of the tidy messages users meet most. Each "%s" takes the
// next of the message's arguments, in the order tidy's own English text uses
// them.
#include <cstring>

#include "core/check/TidyChecker.h"

namespace pelm {

namespace {

// Both pointers refer to string literals, so each row stays valid for the whole program.
struct TMessageText {
    const char* key;
    const char* text;
};

// Searched in order by RussianTidyMessage and listed in the same order by RussianTidyKeys. Several
// keys share a text, some texts take no argument, and a text may use fewer %s marks than tidy
// passes arguments, in which case the rest are ignored.
constexpr TMessageText kTexts[] = {
    {"ANCHOR_NOT_UNIQUE", "%s: якорь «%s» уже определён"},
    {"APOS_UNDEFINED", "сущность &apos; определена только в XML и XHTML"},
    {"ATTR_VALUE_NOT_LCASE", "%s: значение атрибута «%s» в XHTML должно быть строчными буквами"},
    {"BAD_ATTRIBUTE_VALUE", "%s: у атрибута «%s» недопустимое значение «%s»"},
    {"CANT_BE_NESTED", "%s нельзя вкладывать"},
    {"COERCE_TO_ENDTAG", "<%s>, вероятно, должен быть </%s>"},
    {"CONTENT_AFTER_BODY", "текст после конца <body>"},
    {"DISCARDING_UNEXPECTED", "лишний %s отброшен"},
    {"DOCTYPE_AFTER_TAGS", "<!DOCTYPE> не может стоять после элементов"},
    {"DOCTYPE_MISSING", "[3.2.1.1]: нет объявления <!DOCTYPE>"},
    {"ELEMENT_NOT_EMPTY", "элемент %s не пуст или не закрыт"},
    {"ELEMENT_VERS_MISMATCH_ERROR", "элемент %s недоступен в %s"},
    {"ELEMENT_VERS_MISMATCH_WARN", "элемент %s недоступен в %s"},
    {"FOUND_STYLE_IN_BODY", "тег <style> внутри <body>"},
    {"ID_NAME_MISMATCH", "%s: значения атрибутов id и name различаются"},
    {"ILLEGAL_NESTING", "%s не следует вкладывать"},
    {"IMG_MISSING_ALT", "[1.1.1.1]: у <img> нет текста alt"},
    {"INSERTING_TAG", "пропущен подразумеваемый <%s>"},
    {"INVALID_ATTRIBUTE", "%s: недопустимое имя атрибута «%s» (значение «%s»)"},
    {"INVALID_NCR", "%s: недопустимая числовая ссылка на символ %s"},
    {"MALFORMED_COMMENT", "два «-» подряд внутри комментария"},
    {"MALFORMED_DOCTYPE", "испорченное объявление <!DOCTYPE>"},
    {"MISMATCHED_ATTRIBUTE_WARN", "%s: атрибут «%s» не разрешён для %s"},
    {"MISMATCHED_ATTRIBUTE_ERROR", "%s: атрибут «%s» не разрешён для %s"},
    {"MISSING_ATTR_VALUE", "%s: у атрибута «%s» нет значения"},
    {"MISSING_ATTRIBUTE", "у %s нет атрибута «%s»"},
    {"MISSING_DOCTYPE", "нет объявления <!DOCTYPE>"},
    {"MISSING_ENDTAG_BEFORE", "нет </%s> перед %s"},
    {"MISSING_ENDTAG_FOR", "не закрыт элемент: нет </%s>"},
    {"MISSING_ENDTAG_OPTIONAL", "нет необязательного закрывающего тега </%s>"},
    {"MISSING_QUOTEMARK", "%s: у значения атрибута нет закрывающей кавычки"},
    {"MISSING_QUOTEMARK_OPEN", "значение атрибута «%s» не взято в кавычки"},
    {"MISSING_SEMICOLON", "сущность «%s» не оканчивается на «;»"},
    {"MISSING_SEMICOLON_NCR", "числовая ссылка «%s» не оканчивается на «;»"},
    {"MISSING_STARTTAG", "нет открывающего тега <%s>"},
    {"MISSING_TITLE_ELEMENT", "нет элемента <title>"},
    {"NESTED_EMPHASIS", "вложенное выделение %s"},
    {"NESTED_QUOTATION", "вложенные элементы q, возможно, опечатка"},
    {"NON_MATCHING_ENDTAG", "%s не на своём месте: ожидался </%s>"},
    {"OBSOLETE_ELEMENT", "устаревший элемент %s; замена: %s"},
    {"PROPRIETARY_ATTR_VALUE", "%s: нестандартное значение атрибута «%s»"},
    {"PROPRIETARY_ATTRIBUTE", "%s: нестандартный атрибут «%s»"},
    {"PROPRIETARY_ELEMENT", "%s не входит в стандарт W3C"},
    {"REPEATED_ATTRIBUTE", "%s: значение «%s» повторного атрибута «%s» отброшено"},
    {"SUSPECTED_MISSING_QUOTE", "похоже, у значения атрибута пропущена кавычка"},
    {"TAG_NOT_ALLOWED_IN", "%s не допускается внутри <%s>"},
    {"TOO_MANY_ELEMENTS", "слишком много элементов %s"},
    {"TOO_MANY_ELEMENTS_IN", "слишком много элементов %s в <%s>"},
    {"TRIM_EMPTY_ELEMENT", "пустой элемент %s"},
    {"UNESCAPED_AMPERSAND", "одиночный & следует писать как &amp;"},
    {"UNEXPECTED_END_OF_FILE", "неожиданный конец файла %s"},
    {"UNEXPECTED_END_OF_FILE_ATTR", "%s: конец файла внутри атрибутов"},
    {"UNEXPECTED_ENDTAG", "лишний закрывающий тег </%s>"},
    {"UNEXPECTED_ENDTAG_ERR", "лишний закрывающий тег </%s>"},
    {"UNEXPECTED_ENDTAG_IN", "лишний </%s> внутри <%s>"},
    {"UNEXPECTED_EQUALSIGN", "%s: лишний «=», ожидалось имя атрибута"},
    {"UNEXPECTED_GT", "%s: нет «>» в конце тега"},
    {"UNEXPECTED_QUOTEMARK", "%s: лишняя или повторная кавычка"},
    {"UNKNOWN_ELEMENT", "%s — неизвестный элемент"},
    {"UNKNOWN_ELEMENT_LOOKS_CUSTOM", "%s — неизвестный элемент"},
    {"UNKNOWN_ENTITY", "одиночный & или неизвестная сущность «%s»"},
    {"USING_BR_INPLACE_OF", "вместо %s нужен <br>"},
};

}  // namespace

// Linear search of the table: the first row whose key equals key is used. An unknown key gives an
// empty string, which take treats as the cue to use tidy's English text instead.
std::string RussianTidyMessage(const std::string& key, const std::vector<std::string>& args) {
    for (const TMessageText& t : kTexts) {
        if (key != t.key) continue;
        std::string out;
        size_t arg = 0;
        // Copies the text character by character, putting the next argument in place of each "%s".
        // Example: "нет </%s> перед %s" with args {"p", "<div>"} gives "нет </p> перед <div>". A
        // '%' not followed by 's' is copied as it stands.
        for (const char* p = t.text; *p; ++p) {
            // p[1] is read only once p[0] is known to be '%', so at worst the terminating NUL is
            // read.
            if (p[0] == '%' && p[1] == 's') {
                // A text that asks for more arguments than tidy gave is not used.
                if (arg >= args.size()) return {};
                out += args[arg++];
                // Steps onto the 's'; the loop's own ++p then moves past the whole mark.
                ++p;
            } else {
                out += *p;
            }
        }
        // Arguments left over after the last mark are ignored rather than refused.
        return out;
    }
    return {};
}

// A fresh vector on each call, in table order.
std::vector<std::string> RussianTidyKeys() {
    std::vector<std::string> keys;
    for (const TMessageText& t : kTexts) keys.emplace_back(t.key);
    return keys;
}

}  // namespace pelm
