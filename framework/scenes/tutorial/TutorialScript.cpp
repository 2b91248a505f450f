/*
 * Turns the XML of a tutorial script into the list of steps that the executor runs. Loading from a
 * file and parsing from a text differ only in how the document comes about; both then walk the
 * root's child elements in one shared reader. Each element's name is looked up in the command
 * table, and its attributes are converted by a small reader that remembers the first bad number. A
 * refusal at any stage logs the reason, returns false and leaves the caller's list empty, so half
 * a script never runs.
 */
#include "framework/scenes/tutorial/TutorialScript.h"

#include "utility/Log.h"
#include "utility/RapidXml.h"

#include <array>
#include <charconv>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace {

// The size must match the number of entries. A larger one would compile and leave blank pairs at
// the end, and a step without a name would then match one as WaitTouch, the first enum value.
constexpr std::array<std::pair<std::string_view, TutorialCommand>, 29> kCommands = {{
    {"wait touch", TutorialCommand::WaitTouch},
    {"wait ui", TutorialCommand::WaitUi},
    {"wait enter scene", TutorialCommand::WaitEnterScene},
    {"wait return scene", TutorialCommand::WaitReturnScene},
    {"wait close scene", TutorialCommand::WaitCloseScene},
    {"wait time", TutorialCommand::WaitTime},
    {"rand seed", TutorialCommand::RandSeed},
    {"new task", TutorialCommand::NewTask},
    {"add general", TutorialCommand::AddGeneral},
    {"add princess", TutorialCommand::AddPrincess},
    {"enter scene", TutorialCommand::EnterScene},
    {"close scene", TutorialCommand::CloseScene},
    {"show text", TutorialCommand::ShowText},
    {"hide text", TutorialCommand::HideText},
    {"disable scroll", TutorialCommand::DisableScroll},
    {"scroll to end h", TutorialCommand::ScrollToEndH},
    {"scroll to end v", TutorialCommand::ScrollToEndV},
    {"disable ui", TutorialCommand::DisableUi},
    {"enable ui", TutorialCommand::EnableUi},
    {"draw ui rect", TutorialCommand::DrawUiRect},
    {"draw rect", TutorialCommand::DrawRect},
    {"clear rect", TutorialCommand::ClearRect},
    {"moveto area", TutorialCommand::MoveToArea},
    {"wait area", TutorialCommand::WaitArea},
    {"sel area", TutorialCommand::SelArea},
    {"unsel area", TutorialCommand::UnselArea},
    {"wait action", TutorialCommand::WaitAction},
    {"finish", TutorialCommand::Finish},
    {"exit", TutorialCommand::Exit},
}};

// Reads the attributes of one step; the first fault is kept for the message.
class CStepReader {
public:
    explicit CStepReader(const CXmlNode& node) : m_node(node) {}

    // A missing attribute reads as an empty string and is no fault.
    std::string Text(const char* name) const { return m_node.GetString(name, ""); }

    // A missing attribute gives the fallback, while one that is present but malformed records a
    // fault. The value returned after a fault does not matter, because ReadStep then reports
    // failure and the step is dropped.
    int Int(const char* name, int fallback)
    {
        const char* text = m_node.GetString(name, nullptr);
        if (!text)
            return fallback;
        int value = 0;
        if (!ParseWhole(text, value))
            Fail(name, text);
        return value;
    }

    float Float(const char* name)
    {
        const char* text = m_node.GetString(name, nullptr);
        if (!text)
            return 0;
        float value = 0;
        // NaN is the one value that differs from itself. from_chars accepts the text "nan", so it
        // has to be refused here.
        if (!ParseWhole(text, value) || value != value)
            Fail(name, text);
        return value;
    }

    // Splits at commas: "3,5" gives 3 and 5, and a missing attribute gives an empty list. A
    // trailing comma is harmless because nothing is left to read after it, but "3,,5" has an empty
    // part and is a fault.
    std::vector<int> IntList(const char* name)
    {
        std::vector<int> values;
        std::string_view rest = m_node.GetString(name, "");
        while (!rest.empty()) {
            const size_t comma = rest.find(',');
            const std::string part(rest.substr(0, comma));
            int value = 0;
            if (!ParseWhole(part.c_str(), value))
                Fail(name, part.c_str());
            values.push_back(value);
            rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        }
        return values;
    }

    const std::string& GetFault() const { return m_fault; }

private:
    // Succeeds only when the whole text is the number. from_chars skips no leading blanks and
    // takes no plus sign, so " 5" and "+5" fail; "12x" fails because reading stops before the end,
    // and a number too large for the type reports an error.
    template <class T> static bool ParseWhole(const char* text, T& value)
    {
        const char* end = text + std::strlen(text);
        const auto [stop, error] = std::from_chars(text, end, value);
        return error == std::errc() && stop == end && stop != text;
    }

    void Fail(const char* name, const char* text)
    {
        // Later faults are dropped, so the message names the first bad attribute in the order
        // ReadStep reads them, not in the order of the document.
        if (m_fault.empty())
            m_fault = std::string("\"") + name + "\" is not a number: \"" + text + "\"";
    }

    CXmlNode m_node;
    std::string m_fault;
};

// Fills one step and returns false with the reason in fault. The command is checked first, so an
// unknown name is reported before any bad number. The fallbacks here repeat the defaults of
// TutorialStep and must stay in line with them.
bool ReadStep(const CXmlNode& node, TutorialStep& step, std::string& fault)
{
    CStepReader read(node);
    step.name = read.Text("name");
    if (!FindTutorialCommand(step.name, step.command)) {
        fault = "unknown command \"" + step.name + "\"";
        return false;
    }
    step.string = read.Text("string");
    step.parent = read.Text("parent");
    step.repeater = read.Text("repeater");
    step.waitVisible = read.Text("waitvisible");
    step.id = read.Int("id", -1);
    step.gx = read.Int("gx", -1);
    step.gy = read.Int("gy", -1);
    step.commander = read.Int("commander", 0);
    step.textIds = read.IntList("textid");
    step.time = read.Float("time");
    step.x = read.Int("x", 0);
    step.y = read.Int("y", 0);
    step.w = read.Int("w", 0);
    step.h = read.Int("h", 0);
    step.index = read.Int("index", -1);
    step.handY = read.Int("handY", 0);
    fault = read.GetFault();
    return fault.empty();
}

bool ReadSteps(const std::string& name, const CXmlDocument& document, std::vector<TutorialStep>& steps)
{
    steps.clear();
    const CXmlNode root = document.FirstChild();
    if (root.IsNull() || std::strcmp(root.GetNodeName(), "script") != 0) {
        LogError("the tutorial script %s is refused: it is not a \"script\" document", name.c_str());
        return false;
    }
    // Counts elements only, from 1, so the number in the log fits the one GiveUp prints for a step
    // while the script runs.
    int number = 0;
    for (CXmlNode node = document.FirstChild(root); !node.IsNull(); node = document.NextElement(node)) {
        if (!node.IsElement())
            continue;
        ++number;
        TutorialStep step;
        std::string fault;
        if (!ReadStep(node, step, fault)) {
            LogError("the tutorial script %s is refused: step %d: %s", name.c_str(), number, fault.c_str());
            // Steps read before the faulty one are dropped too.
            steps.clear();
            return false;
        }
        steps.push_back(std::move(step));
    }
    return true;
}

} // namespace

// An exact, case-sensitive comparison; command keeps its old value when nothing matches.
bool FindTutorialCommand(const std::string& name, TutorialCommand& command)
{
    for (const auto& [text, value] : kCommands) {
        if (text == name) {
            command = value;
            return true;
        }
    }
    return false;
}

// The executor uses this at load time to check screen names. A new command whose string is a
// screen belongs in this list, or a misspelt name shows up only when the step runs.
bool NamesScene(TutorialCommand command)
{
    switch (command) {
    case TutorialCommand::WaitEnterScene:
    case TutorialCommand::WaitReturnScene:
    case TutorialCommand::WaitCloseScene:
    case TutorialCommand::EnterScene:
    case TutorialCommand::CloseScene:
    case TutorialCommand::Exit:
        return true;
    default:
        return false;
    }
}

bool LoadTutorialScript(const std::string& path, std::vector<TutorialStep>& steps)
{
    steps.clear();
    CXmlDocument document;
    if (!document.Load(path.c_str())) {
        LogError("the tutorial script %s cannot be read or is not well-formed", path.c_str());
        return false;
    }
    return ReadSteps(path, document, steps);
}

bool ParseTutorialScript(const std::string& name, const std::string& text, std::vector<TutorialStep>& steps)
{
    steps.clear();
    // Parse takes over a character buffer of its own, so the text is copied with its terminating
    // null and the caller's string stays untouched.
    auto buffer = std::make_unique<char[]>(text.size() + 1);
    std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
    CXmlDocument document;
    if (!document.Parse(std::move(buffer))) {
        LogError("the tutorial script %s is not well-formed", name.c_str());
        return false;
    }
    return ReadSteps(name, document, steps);
}
