#pragma once

// The reader's commands, once: what each is called on the toolbar and in the command
// words, the click handler it stands for, and how its button behaves. The word parser,
// the toolbar, the template plan and the template-picture tool all read this table; no
// other list of commands exists. Plain C++ without Qt, so that build-time tools can use it.

#include <cstddef>
#include <iterator>
#include <string_view>

namespace vd::reader::skin {

// A command. The toolbar commands come first and their value is the template's
// CommandIndex; the commands that only a word reaches follow.
enum class CommandId : int {
    None = -1, // no prefix, or a word nobody knows: ignored
    Forward = 0,
    Back,
    Next,
    Previous,
    ZoomIn,
    ZoomOut,
    Exit,
    Play,
    Pause,
    Stop,
    Minimize,
    PlayMatn,
    PauseMatn,
    GoURL,
    Template,
    HideTree,
    Home,
    ChangeLang,
    FullScreen,
    InsFavorite,
    InsFish,
    InsYaddasht,
    ShowFavorite,
    ShowFish,
    ShowYaddasht,
    Prn,
    SrchResult,
    // Reached by a word only.
    InterfaceNo,
    About,
    AboutCD,
    Mute,
};

// The toolbar commands are 0 .. kCommandCount - 1.
inline constexpr int kCommandCount = 27;
inline constexpr int kCommandIdCount = int(CommandId::Mute) + 1;

struct CommandInfo
{
    CommandId id;
    // The word after "VELLA" that runs it; null for a command without a word.
    const char *word;
    // The click handler's name; null for a command without a toolbar button.
    const char *handlerName;
    // Enter and leave change the button's look only while the button is enabled, so an
    // unavailable button keeps its disabled look under the mouse.
    bool hoverObeysAvailability;
    // Whether the command is available before anything asked otherwise.
    bool availableAtStart;
    // The keys that run it, in Qt's portable key text; alternatives are separated by
    // "; ". The desktop's convention where one exists. Null for a command without a key.
    // A key given to two commands is shared: the command that asks for it at the moment
    // takes it (Space plays, and pauses while something plays).
    const char *keys;
    // What the command does, in Persian: the name a screen reader says for a button
    // whose template gives it no hint, and the description of every button.
    const char *title;
};

// Rows with a word come in the order the dispatcher tests the words.
inline constexpr CommandInfo kCommandTable[] = {
    {CommandId::Back, "BACK", "ImgBackClick", false, true, "Alt+Left; Back", "بازگشت"},
    {CommandId::Template, "TEMPLATE", "ImgTemplateClick", false, true, "Ctrl+Shift+T", "قالب بعدی"},
    {CommandId::InterfaceNo, "INTERFACENO", nullptr, false, true, nullptr,
     "قالب شماره‌دار"},
    {CommandId::Forward, "FORWARD", "ImgForwardClick", false, true, "Alt+Right; Forward", "جلو"},
    {CommandId::ZoomIn, "ZOOMIN", "ImgZoomInClick", true, true, "Ctrl++; Ctrl+=; Zoom In",
     "بزرگ‌نمایی"},
    {CommandId::ZoomOut, "ZOOMOUT", "ImgZoomOutClick", true, true, "Ctrl+-; Zoom Out",
     "کوچک‌نمایی"},
    {CommandId::Next, "NEXT", "ImgNextClick", false, true, "Ctrl+PgDown", "صفحه بعد"},
    {CommandId::Previous, "PREVIOUS", "ImgPreviousClick", false, true, "Ctrl+PgUp", "صفحه قبل"},
    {CommandId::Exit, "EXIT", "ImgExitClick", false, true, "Ctrl+Q", "خروج"},
    {CommandId::Minimize, "MINIMIZE", "ImgMinimizeClick", true, true, "Ctrl+M", "کوچک کردن پنجره"},
    {CommandId::Play, "PLAY", "ImgPlayClick", true, true,
     "Space; Media Play; Toggle Media Play/Pause", "پخش"},
    // The search results window has nothing to show until a search ran.
    {CommandId::SrchResult, "SRCHRESULT", "ImgSrchResultClick", true, false, "Ctrl+Shift+F",
     "نتیجه جستجو"},
    {CommandId::Home, "HOME", "ImgHomeClick", false, true, "Alt+Home; Home Page", "صفحه اول"},
    {CommandId::ChangeLang, "CHANGELANG", "ImgChangeLangClick", false, true, "Ctrl+Shift+L",
     "زبان بعدی"},
    {CommandId::FullScreen, "FULLSCREEN", "ImgFullScreenClick", false, true, "F11", "تمام صفحه"},
    {CommandId::InsFavorite, "INSFAVORITE", "ImgInsFavoriteClick", false, true, "Ctrl+D",
     "افزودن به علاقه‌مندی‌ها"},
    {CommandId::InsFish, "INSFISH", "ImgInsFishClick", false, true, "Ctrl+E", "افزودن برگزیده"},
    {CommandId::InsYaddasht, "INSYADDASHT", "ImgInsYaddashtClick", false, true, "Ctrl+N",
     "افزودن یادداشت"},
    {CommandId::Prn, "PRN", "ImgPrnClick", true, true, "Ctrl+P; Print", "چاپ"},
    {CommandId::Pause, "PAUSE", "ImgPauseClick", false, true,
     "Space; Media Pause; Toggle Media Play/Pause", "مکث"},
    {CommandId::Stop, "STOP", "ImgStopClick", false, true, "Ctrl+.; Media Stop", "توقف"},
    {CommandId::PlayMatn, "PLAYMATN", "ImgPlayMatnClick", false, true, "Ctrl+Shift+Space",
     "خواندن متن"},
    {CommandId::PauseMatn, "PAUSEMATN", "ImgPauseMatnClick", false, true, "Ctrl+Alt+Space",
     "مکث خواندن متن"},
    {CommandId::GoURL, "GOURL", "ImgGoURLClick", false, true, "Ctrl+Shift+U",
     "رفتن به وب‌گاه"},
    {CommandId::HideTree, "HIDETREE", "ImgHideTreeClick", false, true, "F9",
     "نمایش یا پنهان کردن فهرست"},
    {CommandId::About, "ABOUT", nullptr, false, true, "F1", "درباره"},
    {CommandId::AboutCD, "ABOUTCD", nullptr, false, true, "Shift+F1", "درباره لوح فشرده"},
    {CommandId::Mute, "MUTE", nullptr, false, true, "Ctrl+Shift+M; Volume Mute", "بی‌صدا"},
    // The list windows of favourites, excerpts and notes have a button and no word.
    {CommandId::ShowFavorite, nullptr, "ImgShowFavoriteClick", false, true, "Ctrl+Shift+D",
     "علاقه‌مندی‌ها"},
    {CommandId::ShowFish, nullptr, "ImgShowFishClick", false, true, "Ctrl+Shift+E",
     "برگزیده‌ها"},
    {CommandId::ShowYaddasht, nullptr, "ImgShowYaddashtClick", false, true, "Ctrl+Shift+N",
     "یادداشت‌ها"},
};

constexpr bool isToolbarCommand(CommandId id)
{
    return int(id) >= 0 && int(id) < kCommandCount;
}

// The row of a command; null for None.
constexpr const CommandInfo *commandInfo(CommandId id)
{
    for (const CommandInfo &info : kCommandTable)
        if (info.id == id)
            return &info;
    return nullptr;
}

// The row of a toolbar button's CommandIndex; null outside 0 .. kCommandCount - 1.
constexpr const CommandInfo *toolbarCommand(int commandIndex)
{
    return isToolbarCommand(CommandId(commandIndex)) ? commandInfo(CommandId(commandIndex))
                                                     : nullptr;
}

namespace detail {
constexpr bool tableIsWhole()
{
    // Every command has exactly one row; exactly the toolbar commands have a handler
    // name; the words are unique.
    for (int id = 0; id < kCommandIdCount; ++id) {
        int rows = 0;
        for (const CommandInfo &info : kCommandTable)
            rows += int(info.id) == id;
        if (rows != 1)
            return false;
        if ((commandInfo(CommandId(id))->handlerName != nullptr) != isToolbarCommand(CommandId(id)))
            return false;
    }
    for (const CommandInfo &a : kCommandTable)
        for (const CommandInfo &b : kCommandTable)
            if (&a != &b && a.word && b.word && std::string_view(a.word) == b.word)
                return false;
    // Every command has a title, and every toolbar command can be run from the keyboard.
    for (const CommandInfo &info : kCommandTable)
        if (!info.title || (isToolbarCommand(info.id) && !info.keys))
            return false;
    return std::size(kCommandTable) == std::size_t(kCommandIdCount);
}
constexpr int wordCount()
{
    int n = 0;
    for (const CommandInfo &info : kCommandTable)
        n += info.word != nullptr;
    return n;
}
} // namespace detail

static_assert(detail::tableIsWhole(), "every command has one row in the command table");
inline constexpr int kCommandWordCount = detail::wordCount();
static_assert(kCommandWordCount == 28);

} // namespace vd::reader::skin
