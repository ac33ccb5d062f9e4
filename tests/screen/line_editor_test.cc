// edit_line driven by scripted keys: the result, the buffer and the field it leaves.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "screen/headless.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"
#include "screen/text_service.h"
#include "shell/settings.h"
#include "tests/test_support.h"

namespace {

using screen::KeyCode;

constexpr KeyCode kBackspace = screen::kKeyBackspace;
constexpr KeyCode kEnter = screen::kKeyEnter;
constexpr KeyCode kEscape = screen::kKeyEscape;
constexpr KeyCode kTab = screen::kKeyTab;
// extended_key turns a scan code into a key that carries no character; edit_line hands such a code
// back in its result, or, for this key, erases with it.
constexpr KeyCode kLeft = screen::extended_key(screen::kScanLeft);
constexpr KeyCode kRight = screen::extended_key(screen::kScanRight);
constexpr KeyCode kPageDown = screen::extended_key(screen::kScanPageDown);
constexpr KeyCode kAltE = screen::extended_key(0x12);
constexpr KeyCode kDelete = 0x0E7F;   // character 127 as a key

// A piece of the script: text typed as keys, or one key.
struct Step {
  // Null marks a step that holds one key. Otherwise the text is pushed as a run of keys and the
  // key field is ignored.
  const char* text;
  KeyCode key;
};
Step typed(const char* text) { return {text, 0}; }
Step key(KeyCode code) { return {nullptr, code}; }

// The ends of an edit.
constexpr screen::EditResult kEscaped{screen::EditEnd::kEscape, 0, 0};
// The length is 1 although nothing was typed, because an empty line leaves '\r' in the buffer
// before the terminator.
constexpr screen::EditResult kEmpty{screen::EditEnd::kEmptyLine, 1, 0};
// The length leaves out the terminator: typing "ab" gives line(2) and three bytes in the buffer.
constexpr screen::EditResult line(int length) { return {screen::EditEnd::kLine, length, 0}; }
// The scan code comes back twice, here and in the buffer as a zero byte followed by the code. Page
// Down gives command(0x51) and the bytes 00 51, and the text typed before it is not returned.
constexpr screen::EditResult command(int scan_code) { return {screen::EditEnd::kCommandKey, 0, scan_code}; }

struct EditCase {
  // Becomes part of the test name, so it must be unique and hold just letters, digits and
  // underscores, as GoogleTest requires.
  const char* name;
  std::vector<Step> script;
  // Must stay below 64, the size of the test's buffer, to leave room for the terminator. The field
  // starts at column 15, so 54 ends it at column 68 and leaves column 69 for the check behind it.
  int maximum_length;
  screen::EditResult result;
  // Built with an explicit size, since a plain literal would be cut at its first zero byte. The
  // test compares exactly this many bytes.
  std::string buffer;   // the bytes that must be there, terminator included where one is due
  std::string field;    // characters shown in the field afterwards (trailing blanks trimmed)
  // A refused code is silent while there is room but beeps once the field is full. With a maximum
  // of 3, "abcd{", Tab and 0xE9 store "abc" and ring four times: for d, {, Tab and 0xE9.
  int bells;
};

// The vector is built on the first call and then shared, so an index means the same case to the
// test, its name and the range of parameters. Left erases as Backspace does, while Right ends the
// edit: "abc", Backspace, Left leaves "a".
const std::vector<EditCase>& edit_cases() {
  static const std::vector<EditCase> cases = {
      {"EmptyEnter", {key(kEnter)}, 54, kEmpty, std::string("\r\0", 2), "", 0},
      {"OneLetterEnter", {typed("a"), key(kEnter)}, 54, line(1), std::string("a\0", 2), "a", 0},
      {"TwoLettersEnter", {typed("ab"), key(kEnter)}, 54, line(2), std::string("ab\0", 3), "ab", 0},
      {"TwoLettersPageDown", {typed("ab"), key(kPageDown)}, 54, command(0x51), std::string("\0\x51", 2), "ab", 0},
      {"CommandKeyOnEmptyField", {key(kAltE)}, 54, command(0x12), std::string("\0\x12", 2), "", 0},
      {"RightArrowEndsTheEdit", {typed("jo"), key(kRight)}, 54, command(0x4D), std::string("\0\x4D", 2), "jo", 0},
      {"QueryCharacters", {typed("[mat 5:3-7]+lo* >f.txt"), key(kEnter)}, 54, line(22),
       std::string("[mat 5:3-7]+lo* >f.txt\0", 23), "[mat 5:3-7]+lo* >f.txt", 0},
      {"SpaceAndZAccepted", {typed(" z"), key(kEnter)}, 54, line(2), std::string(" z\0", 3), " z", 0},
      {"RefusedCodes", {typed("a{|}~"), key(kDelete), key(0x00E9), key(kTab), typed("\x01"), typed("b"), key(kEnter)},
       54, line(2), std::string("ab\0", 3), "ab", 0},
      {"FullFieldBeeps", {typed("abcd{"), key(kTab), key(0x00E9), key(kEnter)}, 3, line(3),
       std::string("abc\0", 4), "abc", 4},
      {"FullFieldStillErases", {typed("abcd"), key(kBackspace), typed("x"), key(kEnter)}, 3, line(3),
       std::string("abx\0", 4), "abx", 1},
      {"FullFieldStillPassesKeys", {typed("abc"), key(kPageDown)}, 3, command(0x51), std::string("\0\x51", 2), "abc", 0},
      {"BackspaceAndLeftErase", {typed("abc"), key(kBackspace), key(kLeft), key(kEnter)}, 54, line(1),
       std::string("a\0", 2), "a", 0},
      {"ErasingAnEmptyFieldDoesNothing", {key(kBackspace), key(kLeft), typed("x"), key(kEnter)}, 54, line(1),
       std::string("x\0", 2), "x", 0},
      {"EraseAllThenEnterIsEmpty", {typed("ab"), key(kLeft), key(kLeft), key(kLeft), key(kEnter)}, 54, kEmpty,
       std::string("\r\0", 2), "", 0},
      {"RetypeAfterErase", {typed("abc"), key(kBackspace), typed("z"), key(kEnter)}, 54, line(3),
       std::string("abz\0", 4), "abz", 0},
      {"EscapeAfterText", {typed("love"), key(kEscape)}, 54, kEscaped, "", "love", 0},
      {"EscapeOnFullField", {typed("abcd"), key(kEscape)}, 3, kEscaped, "", "abc", 1},
  };
  return cases;
}

enum class Mode { kRam, kBios };

// The parameter is a drawing mode and an index into edit_cases().
class EditLineTest : public testing::TestWithParam<std::tuple<Mode, int>> {
 protected:
  void SetUp() override {
    screen_.open(std::get<0>(GetParam()) == Mode::kBios);
    shell::settings.text_color = 14;
    shell::settings.background_color = 1;
    // The service draws in other colours than the Settings, so the two can be told apart.
    screen::set_text_color(15);
    // An attribute holds the background in its high four bits and the text colour in its low four:
    // 4 and 15 give 0x4F, where the Settings' 1 and 14 would give 0x1E.
    screen::set_background_color(4);
  }
  void TearDown() override { screen_.close(); }
  test_support::HeadlessScreen screen_;
  // Refers into screen_, so it must stay declared after it: members are initialised in the order
  // of declaration.
  screen::HeadlessBackend& backend_ = screen_.backend;
};

// Rows and columns count from 1 and the buffer from 0: row 4, column 15 is cell 3 * 80 + 14 = 254.
// The low byte is the character, the high byte the attribute.
int char_at(int row, int column) { return screen::video_buffer[(row - 1) * 80 + column - 1] & 0xFF; }
int attr_at(int row, int column) { return screen::video_buffer[(row - 1) * 80 + column - 1] >> 8; }

TEST_P(EditLineTest, ScriptGivesResultBufferAndField) {
  const EditCase& c = edit_cases()[std::get<1>(GetParam())];
  constexpr int kRow = 4, kColumn = 15;
  // Something on the row before the edit, to see how much of it the field clears.
  screen::write_attr_text(kRow, 1, std::string(80, '#').c_str(), 0x2A);
  // The whole script is queued first, because the single call of edit_line below has to find all
  // its keys waiting.
  for (const Step& step : c.script) {
    if (step.text != nullptr) {
      backend_.push_text(step.text);
    } else {
      backend_.push_key(step.key);
    }
  }
  std::array<char, 64> buffer;
  // A filler that no script types, so a missing terminator shows up as '?' instead of passing by
  // chance.
  buffer.fill('?');
  const screen::EditResult result = screen::edit_line(kRow, kColumn, buffer.data(), c.maximum_length);

  EXPECT_EQ(result, c.result);
  EXPECT_EQ(std::string(buffer.data(), c.buffer.size()), c.buffer);
  // The edit must end on the script's last key; stopping early on a refused key would leave some
  // in the queue.
  EXPECT_EQ(backend_.keys_left(), 0u);
  EXPECT_EQ(backend_.bells(), c.bells);

  std::string field;
  for (int i = 0; i < c.maximum_length; ++i) field += static_cast<char>(char_at(kRow, kColumn + i));
  EXPECT_EQ(field.substr(0, c.field.size()), c.field);
  // Searches from the end of the expected text, so erased letters and the old '#' must both have
  // become blanks up to the maximum length.
  EXPECT_EQ(field.find_first_not_of(' ', c.field.size()), std::string::npos) << field;
  // The cells on either side of the field, columns 14 and 69 for a maximum of 54, must keep their
  // '#'.
  EXPECT_EQ(char_at(kRow, kColumn - 1), '#');
  EXPECT_EQ(char_at(kRow, kColumn + c.maximum_length), '#');

  // Typed text is echoed in the service's colours, whatever the Settings say.
  for (int i = 0; i < static_cast<int>(c.field.size()); ++i) EXPECT_EQ(attr_at(kRow, kColumn + i), 0x4F);
  // After a line the cursor stands just behind the text: "abx" from column 15 leaves it at column
  // 18, even when 3 is the maximum.
  if (c.result.is_line()) {
    EXPECT_EQ(screen::text_row(), kRow);
    EXPECT_EQ(screen::text_column(), kColumn + static_cast<int>(c.field.size()));
  }
}

// Gives names such as ram_EmptyEnter and bios_EmptyEnter; the prefix keeps the two runs of one
// script apart.
std::string edit_case_name(const testing::TestParamInfo<std::tuple<Mode, int>>& info) {
  return std::string(std::get<0>(info.param) == Mode::kRam ? "ram_" : "bios_") +
         edit_cases()[std::get<1>(info.param)].name;
}

// Runs each script in both modes. The range follows the size of the vector, so a new case needs no
// change here.
INSTANTIATE_TEST_SUITE_P(Scripts, EditLineTest,
                         testing::Combine(testing::Values(Mode::kRam, Mode::kBios),
                                          testing::Range(0, static_cast<int>(edit_cases().size()))),
                         edit_case_name);

// The field is cleared before the first key: in the Settings colours in "ram" mode, in the
// service's colours in "bios" mode.
TEST(EditLineFieldTest, FieldIsClearedBeforeTheFirstKey) {
  const shell::Settings kept = shell::settings;
  // Each pass has its own backend and starts the text service and keyboard afresh, so nothing
  // carries over from one mode to the next.
  for (int use_bios : {0, 1}) {
    screen::HeadlessBackend script;
    screen::set_backend(&script);
    screen::reset_text_service();
    screen::reset_keyboard();
    shell::settings.use_bios = static_cast<std::uint8_t>(use_bios);
    shell::settings.text_color = 14;
    shell::settings.background_color = 1;
    screen::set_text_color(15);
    screen::set_background_color(4);
    screen::write_text(std::string(80, 'x').c_str(), 1, 1, 2, 0);
    script.push_key(screen::kKeyEscape);
    // Keys count from 0, so the grid is copied when Escape is about to be read: after the
    // clearing, before any key has acted.
    script.snapshot_before_key(0);
    std::array<char, 56> buffer{};
    EXPECT_EQ(screen::edit_line(1, 1, buffer.data(), 54), kEscaped);
    const screen::Grid& seen = script.snapshot();
    // Attribute in the high byte, blank (0x20) in the low: 0x4F from the service's 15 on 4, 0x1E
    // from the Settings' 14 on 1.
    const screen::Cell blank = use_bios != 0 ? 0x4F20 : 0x1E20;
    for (int i = 0; i < 54; ++i) ASSERT_EQ(seen[i], blank) << "use_bios " << use_bios << " cell " << i;
    // Index 54 is column 55, the first cell behind the field, still with the x and attribute 0x02
    // written above.
    EXPECT_EQ(seen[54], 0x0200 | 'x');
    EXPECT_EQ(script.cursor_row(), 1);
    EXPECT_EQ(script.cursor_column(), 1);
  }
  // The last script went out of scope with the loop, so the pointer to it must not stay installed.
  screen::set_backend(nullptr);
  shell::settings = kept;
}

}  // namespace
