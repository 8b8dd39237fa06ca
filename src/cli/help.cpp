/*
 * Produces every help text of textmill-cli from constant tables: the shared option texts, one
 * CommandHelp entry per command (description, own options, example) and the file-format sections.
 * Three plain-text printers (print_overview, print_command_help, print_formats) and one roff
 * printer (print_man_page) walk commands() and these tables. command_help finds a command's entry
 * by name; a command without an entry loses its description and example but keeps its usage,
 * summary and options. A line that reads exactly FORMATS in a description or section is replaced,
 * through expanded, by the format names of builtin_formats(). Nothing here is mutable: each call
 * rebuilds its text and writes it straight to the given stream.
 */
#include "cli/help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "reformat/field_format.h"

namespace textmill::cli {

namespace {

// --- The shared texts.

constexpr std::string_view kOverview =
    "Converts plain text files between record layouts, with the same bytes as\n"
    "the Textmill windows.";

// Shared by the --append entries of the DEST-writing option tables; combine-files words its own
// --append for a target instead of DEST.
constexpr std::string_view kAppend = "add to a DEST that is not empty (refused without it)";
// Referenced by every --force entry, so the text is the same for each command that offers it.
constexpr std::string_view kForce =
    "replace an existing DEST: the output goes to a new file beside it,\n"
    "renamed over it only when the run completes (a failed or stopped run\n"
    "leaves DEST as it was); not with --append";

// Added to a command's options only when its reads_lines is set (see options_of and usage_line),
// but listed unconditionally in the overview and in the man page's OPTIONS section.
constexpr OptionHelp kLineEnds = {
    "--line-ends=auto|crlf|lf",
    "how a source line ends: crlf, at CR or CR LF (a lone LF is data);\n"
    "lf, also at a lone LF; auto (the default), lf for a source with LF but\n"
    "no CR in its first block (a note on stderr says so), else crlf"};

// print_overview drops the last entry by stopping one before the end, so that --help is not listed
// there; --help must stay last for that to hold. Command help and the man page show every entry.
constexpr OptionHelp kShared[] = {
    {"--progress", "show the progress line even when stderr is not a terminal"},
    {"--quiet", "no progress line, no summary, no notes (errors still show)"},
    {"--max-record-size SIZE",
     "the longest line, joined record, group or split record read, in bytes\n"
     "or with K, M or G (1G unless given); a longer one ends the run with a\n"
     "message naming its line"},
    {"--help", "this help"},
};

// Printed after the options in the overview and in the man page's DESCRIPTION; it has no trailing
// newline, so each caller adds the break after it.
constexpr std::string_view kProgress =
    "When stderr is a terminal, a run shows a progress line there (records\n"
    "written, bytes read, percent and time left when the source size is known,\n"
    "throughput), erased at the end, then a summary line (records, time).";

// The stop codes are 128 plus the signal number (SIGINT 2, SIGTERM 15, SIGHUP 1), the same rule as
// the status a Failure carries for a run stopped before it began.
constexpr std::string_view kExitStatus =
    "0 done, 1 failure (message on stderr), 2 wrong usage,\n"
    "130 stopped by Ctrl-C (SIGINT), 143 by SIGTERM, 129 by SIGHUP.\n"
    "A stop signal ends a run at a record boundary; what was written stays\n"
    "(with --force, DEST stays as it was).";

// Follows every example: right after it in print_command_help, and as a filled paragraph after the
// no-fill block in put_roff_example.
constexpr std::string_view kExampleNote =
    "(cat -A shows the end of each written line, CR LF, as ^M$ and a tab as ^I.)";

// --- The commands.

constexpr OptionHelp kStandardOptions[] = {{"--append", kAppend}, {"--force", kForce}};

// Each table below is one command's own options in display order; options_of appends --line-ends
// and all of kShared after them, so none of these tables repeats a shared option.
constexpr OptionHelp kMiscOptions[] = {
    {"--delimiter TEXT",
     "the text between fields, one character or more; Tab is the tab character"},
    {"--append", kAppend},
    {"--force", kForce}};

constexpr OptionHelp kVerticalOptions[] = {
    {"--compress", "leave out empty fields"}, {"--append", kAppend}, {"--force", kForce}};

constexpr OptionHelp kCombineRecordsOptions[] = {
    {"--records N", "how many lines make one record (a whole number, 1 or more)"},
    {"--append", kAppend},
    {"--force", kForce}};

constexpr OptionHelp kFixedOptions[] = {
    {"--spec FILE", "the specification file: one field a line (see above)"},
    {"--append", kAppend},
    {"--force", kForce}};

constexpr OptionHelp kReformatOptions[] = {
    {"--spec FILE.asc", "the spec file, as the Reformat window saves it (see above)"},
    {"--append", kAppend},
    {"--force", kForce}};

// combine-files offers no --force, since its target is only ever added to, and its --append speaks
// of a target rather than DEST.
constexpr OptionHelp kCombineFilesOptions[] = {
    {"--into FILE", "the target, instead of WORKFILE.TXT in the work folder"},
    {"--append", "add to a target that exists already (refused without it)"}};

// split offers --force but no --append, as do wrap and substitute below.
constexpr OptionHelp kSplitOptions[] = {
    {"--length N", "the characters in each line written (a whole number, 1 or more)"},
    {"--force", kForce}};

constexpr OptionHelp kWrapOptions[] = {
    {"--width N", "the most characters in a line written (more than 0)"}, {"--force", kForce}};

constexpr OptionHelp kSubstituteOptions[] = {
    {"--from F", "the text to find (letter case counts; not blanks only)"},
    {"--to T", "its replacement; --to '' deletes every occurrence"},
    {"--force", kForce}};

// Looked up by exact name in command_help, so each name must equal a Command::name from
// commands(); an entry whose name matches no command is never shown. The examples are shell lines
// whose printf escapes appear doubled in the source so that the help prints them as typed, and the
// reformat description holds the FORMATS line that expanded fills in.
const CommandHelp kCommandHelp[] = {
    {"tab-to-comma",
     "Each line of SOURCE is one record; its fields are separated by tab\n"
     "characters. Each field is written in double quotes, as it stands, and the\n"
     "fields are joined by commas.",
     kStandardOptions,
     "$ printf 'Smith\\tJohn\\t42\\r\\nDoe\\t\\t7\\r\\n' > in.txt\n"
     "$ textmill-cli tab-to-comma in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "\"Smith\",\"John\",\"42\"^M$\n"
     "\"Doe\",\"\",\"7\"^M$\n"},
    {"misc-to-comma",
     "Each line of SOURCE is one record; its fields are separated by the text of\n"
     "--delimiter. Each field is written in double quotes, as it stands, and the\n"
     "fields are joined by commas.",
     kMiscOptions,
     "$ printf 'Smith|John|42\\r\\nDoe||7\\r\\n' > in.txt\n"
     "$ textmill-cli misc-to-comma --delimiter '|' in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "\"Smith\",\"John\",\"42\"^M$\n"
     "\"Doe\",\"\",\"7\"^M$\n"},
    {"comma-to-vertical",
     "Each comma-delimited record of SOURCE becomes a group of lines: one field a\n"
     "line, without its quotes, then an empty line.",
     kVerticalOptions,
     "$ printf '\"Smith\",\"John\",42\\r\\n\"Doe\",,7\\r\\n' > in.txt\n"
     "$ textmill-cli comma-to-vertical in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "Smith^M$\n"
     "John^M$\n"
     "42^M$\n"
     "^M$\n"
     "Doe^M$\n"
     "^M$\n"
     "7^M$\n"
     "^M$\n"},
    {"vertical-to-comma",
     "Each group of lines of SOURCE, up to an empty line, becomes one record: every\n"
     "line a field in double quotes, the fields joined by commas.",
     kStandardOptions,
     "$ printf 'Smith\\r\\nJohn\\r\\n\\r\\nDoe\\r\\nJane\\r\\n7\\r\\n' > in.txt\n"
     "$ textmill-cli vertical-to-comma in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "\"Smith\",\"John\"^M$\n"
     "\"Doe\",\"Jane\",\"7\"^M$\n"},
    {"html-table",
     "Each comma-delimited record of SOURCE becomes one row of an HTML table: a\n"
     "<TR> line, a line of <TD> cells, one a field, and a </TR> line.",
     kStandardOptions,
     "$ printf '\"Smith\",\"John\",42\\r\\n' > in.txt\n"
     "$ textmill-cli html-table in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "<TR>^M$\n"
     "^I<TD>Smith</TD><TD>John</TD><TD>42</TD>^M$\n"
     "</TR>^M$\n"},
    {"combine-records",
     "Every N lines of SOURCE are joined into one line, with a comma between\n"
     "them and nothing else added. The last group may be shorter; a source that\n"
     "ends where a group would begin ends with one empty line.",
     kCombineRecordsOptions,
     "$ printf 'Smith\\r\\nJohn\\r\\n42\\r\\nDoe\\r\\nJane\\r\\n' > in.txt\n"
     "$ textmill-cli combine-records --records 3 in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "Smith,John,42^M$\n"
     "Doe,Jane^M$\n"},
    {"fixed-to-comma",
     "Each line of SOURCE is a fixed-width record; the extraction specification\n"
     "says where its fields lie, one field a line:\n"
     "  start,length       characters start to start+length-1, a text field\n"
     "  start,length,N     the same, a number: written without quotes\n"
     "The field is numeric when the line's last character is N or n (11,5N too).\n"
     "Each field loses its leading and trailing blanks; a text field is written\n"
     "in double quotes. Blank lines of the specification are skipped.",
     kFixedOptions,
     "$ printf '1,5\\r\\n6,4\\r\\n11,3,N\\r\\n' > spec.txt\n"
     "$ printf 'SmithJohn 042\\r\\nDoe  Jane 7\\r\\n' > in.txt\n"
     "$ textmill-cli fixed-to-comma --spec spec.txt in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "\"Smith\",\"John\",042^M$\n"
     "\"Doe\",\"Jane\",7^M$\n"},
    {"comma-to-fixed",
     "Each comma-delimited record of SOURCE becomes a fixed-width line: its\n"
     "fields side by side, each cut or filled to the width the layout\n"
     "specification gives its position, one field a line:\n"
     "  width,flag         flag L: the field, then blanks up to the width\n"
     "                     flag R: blanks, then the field\n"
     "                     flag Z: \"0\" characters, then the field (a sign too)\n"
     "A record with more fields than the specification has lines ends the run.",
     kFixedOptions,
     "$ printf '6,L\\r\\n5,R\\r\\n4,Z\\r\\n' > spec.txt\n"
     "$ printf '\"Smith\",\"John\",42\\r\\n\"Doe\",\"Jane\",-7\\r\\n' > in.txt\n"
     "$ textmill-cli comma-to-fixed --spec spec.txt in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "Smith  John0042^M$\n"
     "Doe    Jane00-7^M$\n"},
    {"fixed-restructure",
     "Each line of SOURCE is a fixed-width record, rewritten in another\n"
     "fixed-width layout; the restructuring specification gives, one field a\n"
     "line, the output field and where it lies in the source record:\n"
     "  width,flag|start,length\n"
     "The flag is L, R or Z as for comma-to-fixed. The field loses its leading\n"
     "and trailing blanks first; one longer than its width is written whole.",
     kFixedOptions,
     "$ printf '5,L|6,4\\r\\n6,R|1,5\\r\\n3,Z|11,2\\r\\n' > spec.txt\n"
     "$ printf 'SmithJohn 42\\r\\nDoe  Jane 7\\r\\n' > in.txt\n"
     "$ textmill-cli fixed-restructure --spec spec.txt in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "John  Smith042^M$\n"
     "Jane    Doe007^M$\n"},
    {"reformat",
     "Each comma-delimited record of SOURCE is rewritten by the rows of a spec file\n"
     "(.asc): one output field a row, in row order. A row is one line of three\n"
     "parts separated by tabs:\n"
     "  LINEUP<TAB>TEXT<TAB>FORMAT      e.g. 3  Smith<TAB><TAB>Upper Case\n"
     "LINEUP is a source field number, two blanks and a label; TEXT is constant\n"
     "text, where [n] stands for source field n; FORMAT is one of\n"
     "FORMATS\n"
     "or MASK=..., or a number or date pattern. Without DEST the records are\n"
     "appended to TEMP.TXT in the work folder. 'textmill-cli help formats' has\n"
     "every rule.",
     kReformatOptions,
     "$ printf '\"Smith\",\"John\",1200\\r\\n\"doe\",\"jane\",5\\r\\n' > in.txt\n"
     "$ printf '2  John\\t\\t\\r\\n1  Smith\\t\\tUpper Case\\r\\n' > spec.asc\n"
     "$ printf '3  1200\\t\\tDecimalize\\r\\n\\t[2] [1]\\tProper Case\\r\\n' >> spec.asc\n"
     "$ textmill-cli reformat --spec spec.asc in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "\"John\",\"SMITH\",12,\"John Smith\"^M$\n"
     "\"jane\",\"DOE\",0.05,\"Jane Doe\"^M$\n"},
    {"combine-files",
     "Each FILE, whole and unchanged, and a line end (CR LF) after it, is appended\n"
     "in order to the target: WORKFILE.TXT in the work folder, or --into FILE.\n"
     "Every FILE is opened before anything is written; a failure leaves the target\n"
     "as it was, a stop keeps the files appended whole. --force does not apply:\n"
     "the target is only ever added to.",
     kCombineFilesOptions,
     "$ printf 'one\\r\\n' > a.txt\n"
     "$ printf 'two' > b.txt\n"
     "$ textmill-cli combine-files --into all.txt a.txt b.txt\n"
     "$ cat -A all.txt\n"
     "one^M$\n"
     "^M$\n"
     "two^M$\n"},
    {"split",
     "SOURCE is read as one stream of bytes and cut into lines of N characters;\n"
     "its own line breaks are characters like any other. The last line may be\n"
     "shorter. DEST must not exist (unless --force).",
     kSplitOptions,
     "$ printf 'abcdefghij' > in.txt\n"
     "$ textmill-cli split --length 4 in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "abcd^M$\n"
     "efgh^M$\n"
     "ij^M$\n"},
    {"wrap",
     "Each line of SOURCE is wrapped after blanks into lines of at most N\n"
     "characters; the blank stays at the end of its line. A word longer than N\n"
     "stands alone on its line. DEST must not exist (unless --force).",
     kWrapOptions,
     "$ printf 'the quick brown fox jumps\\r\\n' > in.txt\n"
     "$ textmill-cli wrap --width 10 in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "the quick ^M$\n"
     "brown fox ^M$\n"
     "jumps^M$\n"},
    {"substitute",
     "Every occurrence of F in each line of SOURCE is replaced by T; a changed\n"
     "line is searched again from its start, so a replacement can make a new\n"
     "occurrence. DEST must not exist (unless --force).",
     kSubstituteOptions,
     "$ printf 'baaad\\r\\n' > in.txt\n"
     "$ textmill-cli substitute --from aa --to a in.txt out.txt\n"
     "$ cat -A out.txt\n"
     "bad^M$\n"},
};

// --- The file formats.

struct Section {
  // Printed unindented as a heading in print_formats and as a .SS subheading in the man page.
  std::string_view title;
  // Indented by two blanks in plain output; it may hold a FORMATS line for expanded.
  std::string_view text;
};

// Printed in this order by print_formats and by the man page's FILE FORMATS section.
const Section kFormats[] = {
    {"Lines of a source",
     "A source line ends at CR or CR LF; a lone LF inside such a file is data.\n"
     "A file whose first block has LF but no CR is an LF file: with\n"
     "--line-ends=auto (the default) its line feeds end lines, and a note on\n"
     "stderr says so. --line-ends=crlf keeps the rule above for every file;\n"
     "--line-ends=lf also ends a line at every lone LF. The last line needs no\n"
     "line end. Specification and .asc files may end their lines with CR LF, CR\n"
     "or LF."},
    {"Lines and records written",
     "Every line written ends with CR LF, whatever the source's line ends. A\n"
     "comma-delimited record is its fields joined by single commas, with no comma\n"
     "before the first or after the last. A text field is written in double\n"
     "quotes with its text unchanged: nothing inside is escaped or doubled, so a\n"
     "quote or a comma inside stays as it is. A numeric field (fixed-to-comma's N\n"
     "fields, reformat's numbers) is written bare. A record without fields is an\n"
     "empty line. DEST is appended to (--append) or replaced (--force), never\n"
     "truncated in place; '-' is standard output."},
    {"Comma-delimited records read",
     "A field that begins with a double quote is quoted: it ends at the first\n"
     "\", (quote, comma) or at a quote that ends the record, and a quote anywhere\n"
     "else stays in the field:\n"
     "  \"Smith, John\",42        gives  Smith, John   and  42\n"
     "  \"say \"\"hi\"\"\"            gives  say \"\"hi\"\"\n"
     "Any other field ends at the next comma; its blanks stay:\n"
     "  a, b                    gives  a   and   b (with its blank)\n"
     "Empty fields inside a record count (a,,b is three fields); a comma at the\n"
     "end adds none (a,b, is two). A quoted field not closed on its line goes on\n"
     "with the next line (the field then holds CR LF between the two)."},
    {"Fixed-width specification files",
     "A plain text file, one field a line; a blank line defines no field but\n"
     "counts in the line numbers of the messages. Numbers are read as far as they\n"
     "go, blanks ignored (10,N is 10; abc is 0), and rounded to whole numbers.\n"
     "Three kinds:\n"
     "  start,length[,N]            fixed-to-comma: characters start to\n"
     "                              start+length-1 of the record; N or n as the\n"
     "                              line's last character: a number, written bare\n"
     "  width,flag                  comma-to-fixed: the width of the output field\n"
     "  width,flag|start,length     fixed-restructure: both\n"
     "Flags (letter case and blanks around them do not matter):\n"
     "  L   the field, then blanks up to the width (left-justified)\n"
     "  R   blanks, then the field (right-justified)\n"
     "  Z   \"0\" characters, then the field, also before text or a minus sign\n"
     "Examples: 1,10 is characters 1 to 10, text; 11,5,N characters 11 to 15, a\n"
     "number; 10,R|21,6 takes characters 21 to 26 and writes them right-justified\n"
     "in 10 characters. A start, length or width of 0 is refused with the\n"
     "number of its line; a spec file that is wrong writes nothing."},
    {"Reformat spec files (.asc)",
     "One line a row, as the Reformat window saves them: three parts separated by\n"
     "tab characters, each line ending with CR LF:\n"
     "  LINEUP<TAB>TEXT<TAB>FORMAT\n"
     "Row k stands for source field k. The first record of SOURCE tells how many\n"
     "fields there are; a row beyond them that is empty writes nothing.\n"
     "LINEUP: a source field number, two blanks and a label (the field's sample\n"
     "value), e.g. '3  Smith'; only the number counts. Empty: field k itself.\n"
     "TEXT: constant text written instead of the field; [n] in it stands for\n"
     "source field n ('[2] [1], Esq.' gives 'John Smith, Esq.').\n"
     "FORMAT: empty (the value as it is), or one of\n"
     "FORMATS\n"
     "Truncate=N keeps the first N characters; Decimalize divides a positive\n"
     "number by 100; Numeric writes the value bare and stops the run when it is\n"
     "not a number; Alpha always quotes it. MASK=... builds the value from its\n"
     "characters: MASK=([1][2][3]) [4][5][6]-[7][8][9][10] turns 5551234567 into\n"
     "(555) 123-4567. Any other text is a number or date pattern: 0 and # are\n"
     "digits, mm dd yy the month, day and year.\n"
     "A value is written bare when it is a number and its source field (at the\n"
     "row's position) was not quoted, or under Numeric; otherwise in quotes."},
    {"Formats.txt",
     "Formats.txt in the work folder, when there, adds its lines, one format a\n"
     "line, to the Format list of the Reformat window. A spec file holds the\n"
     "format itself, so textmill-cli reformat needs no Formats.txt."},
    {"Files",
     "Without a destination, reformat writes TEMP.TXT and combine-files\n"
     "WORKFILE.TXT in the work folder: the program's directory when the user may\n"
     "write there, otherwise $XDG_DATA_HOME/textmill/ (by default\n"
     "~/.local/share/textmill/), created when first needed."},
};

// The FORMAT entries a spec file row can hold by name, from the engine's list: the
// window's pick entries that open a prompt or empty the cell are left out, and
// Truncate shows its number.
std::string format_names() {
  // Built up as lines of comma-separated names, each line indented by two blanks, at most 76
  // columns wide, the whole list ending with a semicolon.
  std::string names;
  // The current column of the line being filled; it starts at 2 for the two-blank indent.
  std::size_t width = 2;
  for (const std::string& f : builtin_formats()) {
    // These entries are left out; if every entry were skipped, the result would be just a
    // semicolon.
    if (f.empty() || f == "(none)" || f == "Customize") continue;
    // Truncate takes a count in a spec row, so it is listed with its placeholder.
    const std::string name = f == "Truncate" ? "Truncate=N" : f;
    // A name that would pass column 76, counting its two-character separator, starts a new line:
    // at column 70 a name of 5 characters gives 70 + 5 + 2 = 77, so the line ends with a comma and
    // the name opens the next line.
    if (width + name.size() + 2 > 76) {
      names += ",\n";
      width = 2;
    }
    // The first name of a line gets the two-blank indent, each later one a comma and blank; both
    // take two characters, which the width step below counts.
    names += (width == 2 ? std::string("  ") : std::string(", ")) + name;
    width += name.size() + 2;
  }
  return names + ";";
}

// `text` with its FORMATS line replaced by the format names.
std::string expanded(std::string_view text) {
  std::string s(text);
  // Only the first occurrence is replaced, and the marker must stand alone on its line, with a
  // newline on each side.
  if (const std::size_t at = s.find("\nFORMATS\n"); at != std::string::npos) {
    // Replaces the 7 letters after the leading newline and keeps both newlines, so the names,
    // which bring their own two-blank indent, take the marker's place as whole lines.
    s.replace(at + 1, 7, format_names());
  }
  // Text without the marker comes back unchanged.
  return s;
}

// The --line-ends option is written in only for commands that read lines; the command's usage text
// follows it as it stands.
std::string usage_line(const Command& c) {
  return "textmill-cli " + std::string(c.name) + " " +
         (c.reads_lines ? "[--line-ends=auto|crlf|lf] " : "") + std::string(c.usage);
}

// The options of `c` with their texts: its own, then the shared ones.
std::vector<OptionHelp> options_of(const Command& c) {
  // A command without a help entry lists only --line-ends, if it reads lines, and the shared
  // options.
  std::vector<OptionHelp> all;
  if (const CommandHelp* h = command_help(c.name)) {
    all.assign(h->options.begin(), h->options.end());
  }
  if (c.reads_lines) all.push_back(kLineEnds);
  // All of kShared, --help included, unlike the overview's list.
  all.insert(all.end(), std::begin(kShared), std::end(kShared));
  return all;
}

void put(std::FILE* to, std::string_view text) {
  // Writes the bytes as they are, with no newline added; a string_view needs no terminator here
  // since the size is passed.
  std::fwrite(text.data(), 1, text.size(), to);
}

// `text` with every line indented by `indent` blanks.
void put_indented(std::FILE* to, std::string_view text, std::size_t indent) {
  // Each line, the last one too even without a newline, is written followed by a newline, while a
  // trailing newline adds no empty line: a, two newlines, b with indent 2 gives the lines "  a",
  // an empty line and "  b".
  while (!text.empty()) {
    // find returns npos on a last line without a newline, which min turns into the text's end.
    const std::size_t end = std::min(text.find('\n'), text.size());
    // Empty lines get no indent, so they carry no trailing blanks.
    if (end > 0) put(to, std::string(indent, ' '));
    put(to, text.substr(0, end));
    put(to, "\n");
    // min keeps remove_prefix within the text when the last line has no newline to skip.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
}

void put_options(std::FILE* to, const std::vector<OptionHelp>& options) {
  for (const OptionHelp& o : options) {
    // The option name stands at two blanks and its text at six on the lines below it.
    put(to, "  ");
    put(to, o.option);
    put(to, "\n");
    put_indented(to, o.text, 6);
  }
}

// --- roff

// A line of text made safe for roff: backslashes and hyphens escaped, a leading dot
// or quote kept from being read as a request.
std::string roff(std::string_view line) {
  std::string out;
  // A line beginning with a dot or an apostrophe would be read by roff as a control line; the
  // zero-width escape \& in front makes it plain text.
  if (!line.empty() && (line[0] == '.' || line[0] == '\'')) out = "\\&";
  for (const char c : line) {
    // A backslash becomes \e, roff's printable backslash, and a hyphen becomes \-, a minus sign,
    // so an option such as --force comes out as \-\-force and prints as typed.
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  return out;
}

// A help text in roff: paragraphs filled, lines that begin with two blanks kept as
// they stand.
void put_roff_text(std::FILE* to, std::string_view text) {
  // Tracks whether no-fill mode is on, so .nf or .fi is written only where the kind of line
  // changes: a plain line, two lines indented by two blanks, then a plain line give the first
  // line, .nf, the two lines, .fi, and the last line.
  bool verbatim = false;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // An empty line does not count as kept, so inside an indented block it switches back to fill
    // mode before its .PP.
    const bool kept = line.starts_with("  ");
    if (kept != verbatim) {
      put(to, kept ? ".nf\n" : ".fi\n");
      verbatim = kept;
    }
    // An empty line becomes a paragraph break; every other line is escaped by roff and written
    // whole, leaving filling to the formatter.
    put(to, line.empty() ? std::string(".PP\n") : roff(line) + "\n");
  }
  // Ends in fill mode, so whatever the caller writes next is filled.
  if (verbatim) put(to, ".fi\n");
}

void put_roff_options(std::FILE* to, const std::vector<OptionHelp>& options) {
  for (const OptionHelp& o : options) {
    // .TP makes a tagged paragraph, with the option in bold as its tag and its text indented below
    // it.
    put(to, ".TP\n.B " + roff(o.option) + "\n");
    put_roff_text(to, o.text);
  }
}

void put_roff_example(std::FILE* to, std::string_view example) {
  // The whole example is set in no-fill mode and indented by 4 with .RS, so every line keeps its
  // place and its blanks, even an empty one or one without two leading blanks; .fi and .RE undo
  // both before the note.
  put(to, ".PP\nExample:\n.RS 4\n.nf\n");
  while (!example.empty()) {
    const std::size_t end = std::min(example.find('\n'), example.size());
    put(to, roff(example.substr(0, end)) + "\n");
    example.remove_prefix(std::min(end + 1, example.size()));
  }
  put(to, ".fi\n.RE\n.PP\n");
  put_roff_text(to, kExampleNote);
}

}  // namespace

const CommandHelp* command_help(std::string_view name) {
  // A linear search by exact name; the pointer returned points into the static table, and it is
  // null when the command has no entry.
  for (const CommandHelp& h : kCommandHelp) {
    if (h.name == name) return &h;
  }
  return nullptr;
}

void print_overview(std::FILE* to) {
  put(to,
      "Usage: textmill-cli COMMAND [OPTIONS] ARGS...\n"
      "       textmill-cli COMMAND --help\n"
      "       textmill-cli help formats\n\n");
  // kOverview has no final newline, so the word Commands follows on its last line.
  put(to, kOverview);
  put(to, " Commands:\n");
  for (const Command& c : commands()) {
    // The %-20.*s form pads the name to 20 columns and, with the precision taken from the size,
    // prints a string_view that has no terminator.
    std::fprintf(to, "  %-20.*s %.*s\n", static_cast<int>(c.name.size()), c.name.data(),
                 static_cast<int>(c.summary.size()), c.summary.data());
  }
  put(to, "\nOptions of every command (COMMAND --help shows its own):\n");
  // --line-ends is listed here for every command, whether or not it reads lines.
  put_options(to, {kLineEnds});
  // All shared options but the last, --help, which the usage lines at the top already show.
  put_options(to, std::vector<OptionHelp>(std::begin(kShared), std::end(kShared) - 1));
  put(to, "\n");
  put(to, kProgress);
  put(to,
      "\n\nOutput lines end with CR LF. 'textmill-cli help formats' (or --help-formats)\n"
      "describes every file format: lines, records, specification files.\n");
  put(to, "\nExit status: ");
  put(to, kExitStatus);
  put(to, "\n");
}

void print_command_help(std::FILE* to, const Command& c) {
  put(to, "Usage: " + usage_line(c) + "\n\n");
  put(to, c.summary);
  put(to, "\n");
  // Without a help entry the description and example are left out; usage, summary, options and
  // exit status still print.
  const CommandHelp* h = command_help(c.name);
  if (h != nullptr) {
    put(to, "\n");
    // The description is expanded but not indented, so the format names stand at their own two
    // blanks.
    put(to, expanded(h->description));
    put(to, "\n");
  }
  put(to, "\nOptions:\n");
  put_options(to, options_of(c));
  if (h != nullptr) {
    put(to, "\nExample:\n");
    // The example lines are indented by two blanks; the note after them is not.
    put_indented(to, h->example, 2);
    put(to, kExampleNote);
    put(to, "\n");
  }
  put(to, "\nExit status: ");
  put(to, kExitStatus);
  put(to, "\nFile formats: textmill-cli help formats\n");
}

void print_formats(std::FILE* to) {
  put(to, "The file formats of textmill-cli\n");
  for (const Section& s : kFormats) {
    put(to, "\n");
    put(to, s.title);
    put(to, "\n");
    // The FORMATS line is expanded before the text is indented, so the format names end up at four
    // blanks, two of their own and two from put_indented.
    put_indented(to, expanded(s.text), 2);
  }
}

void print_man_page(std::FILE* to) {
  // TEXTMILL_VERSION is joined to the surrounding literals at compile time, so it must expand to a
  // string literal.
  put(to, ".TH TEXTMILL-CLI 1 \"\" \"Textmill " TEXTMILL_VERSION "\" \"User Commands\"\n");
  put(to, ".SH NAME\ntextmill\\-cli \\- convert plain text files between record layouts\n");
  put(to, ".SH SYNOPSIS\n");
  for (const Command& c : commands()) {
    const std::string usage = usage_line(c);
    // The synopsis shows each usage line up to its first run of three blanks followed by an
    // opening parenthesis; a usage without one is kept whole, since find then returns npos and
    // substr takes everything.
    put(to, ".B " + roff(usage.substr(0, usage.find("   ("))) + "\n.br\n");
  }
  put(to, ".B textmill\\-cli help formats\n");
  put(to, ".SH DESCRIPTION\n");
  put_roff_text(to, kOverview);
  put(to, ".PP\n");
  put_roff_text(to, kProgress);
  put(to, ".SH OPTIONS\nEvery command takes:\n");
  put_roff_options(to, {kLineEnds});
  // Every shared option is listed here, --help included, followed by --version, which only the man
  // page mentions.
  put_roff_options(to, std::vector<OptionHelp>(std::begin(kShared), std::end(kShared)));
  put(to, ".TP\n.B \\-\\-version\nthe program's version\n");
  put(to, ".SH COMMANDS\n");
  for (const Command& c : commands()) {
    // The command name is escaped too, since its hyphens would otherwise print as hyphens rather
    // than minus signs.
    put(to, ".SS " + roff(std::string(c.name)) + "\n");
    put(to, ".B " + roff(usage_line(c)) + "\n.PP\n");
    put_roff_text(to, c.summary);
    // Commands without a help entry get only their usage and summary in this section.
    if (const CommandHelp* h = command_help(c.name)) {
      put(to, ".PP\n");
      put_roff_text(to, expanded(h->description));
      put(to, ".PP\nOptions:\n");
      // Only the command's own options are listed here, because --line-ends and the shared ones
      // are already in OPTIONS above, unlike options_of in the plain help.
      put_roff_options(to, std::vector<OptionHelp>(h->options.begin(), h->options.end()));
      put_roff_example(to, h->example);
    }
  }
  put(to, ".SH FILE FORMATS\n");
  for (const Section& s : kFormats) {
    put(to, ".SS " + roff(s.title) + "\n");
    // Expanded like the plain formats text, then set as filled paragraphs with the indented lines
    // kept in no-fill mode.
    put_roff_text(to, expanded(s.text));
  }
  put(to, ".SH EXIT STATUS\n");
  put_roff_text(to, kExitStatus);
  put(to, ".SH SEE ALSO\n.BR textmill (1)\n");
}

}  // namespace textmill::cli
