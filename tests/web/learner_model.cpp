// The learner's model (learner_model.hpp) for the web page's learner, run under Node.js: one
// command a line on standard input, one answer a line on standard output, written whole before
// the next command is read.
// Texts travel as the hexadecimal digits of their UTF-8 bytes, so that quotes, direction marks,
// markup or line breaks in them need no escaping.
//
//   separator HEX             the division's decimal separator          -> ok
//   start                     the page as it opens                      -> ok
//   draw N1 D1 N2 D2          the fractions the page drew               -> ok
//   text FIELD HEX            what the learner left in a field          -> ok
//   press CONTROL             a click on a control, or a key pressing it -> ok
//   value FIELD               the field's value, no box recorded        -> the value, or null
//   state                     {"stage": ..., "shown": [...], "text": {FIELD: HEX, ...},
//                              "draw": [...], "more": ..., "nomore": ..., "boxes": [HEX, ...]}
//                             the boxes being those expected since the last "state"
//   box SHOWN EXPECTED        a box the page showed against one expected (both HEX)
//                                                                     -> ok, or wrong: what is
// A command it does not know is answered "error: " and the line.
#include "learner_model.hpp"

#include <cstdio>
#include <sstream>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// One byte of standard input, -1 at its end. Node.js's standard input is read here, in blocks,
// rather than through the C library: the runtime's own reading waits to fill the C library's
// whole buffer, which never comes while the learner waits for an answer, and fails on a pipe
// that Node.js has made non-blocking.
// clang-format off
EM_JS(int, ReadByte, (), {
    const input = Module.learnerInput || (Module.learnerInput = {bytes: Buffer.alloc(4096),
                                                                 at: 0, end: 0});
    if (input.at == input.end) {
        const fs = require('fs');
        for (;;) {
            try {
                input.end = fs.readSync(0, input.bytes, 0, input.bytes.length, null);
                break;
            } catch (error) {
                if (error.code == 'EOF') {
                    input.end = 0;
                    break;
                }
                if (error.code != 'EAGAIN')
                    throw error;
                Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 2);
            }
        }
        input.at = 0;
        if (input.end == 0)
            return -1;
    }
    return input.bytes[input.at++];
});

// Writes to standard output, waiting until all is written: Node.js's own writing to a pipe
// leaves what the pipe cannot take yet to its event loop, which never runs while the program
// waits for the next command.
EM_JS(void, Write, (const char *text, int size), {
    const bytes = HEAPU8.subarray(text, text + size);
    const fs = require('fs');
    for (let at = 0; at < size;) {
        try {
            at += fs.writeSync(1, bytes, at, size - at);
        } catch (error) {
            if (error.code != 'EAGAIN')
                throw error;
            Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 2);
        }
    }
});
// clang-format on
#else
int ReadByte()
{
    return std::getchar();
}

void Write(const char *text, int size)
{
    std::fwrite(text, 1, static_cast<std::size_t>(size), stdout);
    std::fflush(stdout);
}
#endif

namespace {

bool ReadLine(std::string &line)
{
    line.clear();
    int c;
    while ((c = ReadByte()) >= 0 && c != '\n')
        line += static_cast<char>(c);
    return c >= 0 || !line.empty();
}

std::string Hex(const std::string &text)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        hex += digits[byte >> 4];
        hex += digits[byte & 15];
    }
    return hex;
}

// The bytes of hexadecimal digits, or nothing when they are not.
std::optional<std::string> FromHex(const std::string &hex)
{
    const auto digit = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::string text;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = digit(hex[i]), low = digit(hex[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        text += static_cast<char>(high * 16 + low);
    }
    return text;
}

const char *StageName(Stage stage)
{
    switch (stage) {
    case Stage::Start:
        return "start";
    case Stage::Product:
        return "product";
    case Stage::Choice:
        return "choice";
    case Stage::Simplification:
        return "simplification";
    case Stage::Ended:
        return "ended";
    }
    return "";
}

// Names and hexadecimal texts need no escaping in JSON.
std::string Quoted(const std::string &text)
{
    return '"' + text + '"';
}

std::string State(learner::Model &model)
{
    std::string json = "{\"stage\": " + Quoted(StageName(model.stage)) + ", \"shown\": [";
    const char *comma = "";
    for (const std::string &name : model.Shown()) {
        json += comma + Quoted(name);
        comma = ", ";
    }
    json += "], \"text\": {";
    comma = "";
    for (const auto &[field, text] : model.text) {
        json += comma + Quoted(field) + ": " + Quoted(Hex(text));
        comma = ", ";
    }
    json += "}, \"draw\": [" + std::to_string(model.num1) + ", " + std::to_string(model.den1) + ", "
            + std::to_string(model.num2) + ", " + std::to_string(model.den2) + "]";
    json += std::string(", \"more\": ") + (model.moreChecked ? "true" : "false");
    json += std::string(", \"nomore\": ") + (model.nomoreChecked ? "true" : "false");
    json += ", \"boxes\": [";
    comma = "";
    for (const std::string &box : model.boxes) {
        json += comma + Quoted(Hex(box));
        comma = ", ";
    }
    model.boxes.clear();
    return json + "]}";
}

// The answer to one command line.
std::string Answer(learner::Model &model, const std::string &line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "start") {
        model.Start();
        return "ok";
    }
    if (command == "state")
        return State(model);
    if (command == "box") {
        // Either text may be empty: the two are split at the one space between them.
        const std::string both = line.size() > 4 ? line.substr(4) : "";
        const std::size_t space = both.find(' ');
        const auto shown = FromHex(both.substr(0, space));
        const auto expected =
            space == std::string::npos ? std::nullopt : FromHex(both.substr(space + 1));
        if (shown && expected) {
            const std::string problem = learner::BoxProblem(*shown, *expected);
            return problem.empty() ? "ok" : "wrong: " + problem;
        }
    }
    if (command == "press") {
        std::string control;
        if (words >> control) {
            model.Press(control);
            return "ok";
        }
    } else if (command == "draw") {
        int n1, d1, n2, d2;
        if (words >> n1 >> d1 >> n2 >> d2) {
            model.NewExercise(n1, d1, n2, d2);
            return "ok";
        }
    } else if (command == "separator") {
        std::string hex;
        words >> hex;
        if (const auto separator = FromHex(hex)) {
            model.separator = *separator;
            return "ok";
        }
    } else if (command == "text") {
        std::string field, hex;
        words >> field;
        words >> hex; // none for an empty text
        const auto text = FromHex(hex);
        if (model.text.count(field) && text) {
            model.text[field] = *text;
            return "ok";
        }
    } else if (command == "value") {
        std::string field;
        words >> field;
        if (model.text.count(field)) {
            const auto value = reference::ReadWhole(model.text[field]);
            return value ? std::to_string(*value) : "null";
        }
    }
    return "error: " + line;
}

} // namespace

int main()
{
    learner::Model model;
    std::string line;
    while (ReadLine(line)) {
        const std::string answer = Answer(model, line) + '\n';
        Write(answer.data(), static_cast<int>(answer.size()));
    }
    return 0;
}
