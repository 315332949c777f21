// Prints, from the window's table, the page's markup ("markup"), its sizes ("sizes"), the places
// of its flowing layout ("flow-places") or that layout's media query ("touch-or-narrow"),
// for the page's build to put into the page.
#include "markup.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

int main(int argc, char **argv)
{
    const std::string_view what = argc == 2 ? argv[1] : "";
    try {
        std::string text;
        if (what == "markup")
            text = quiborant::page::Markup(quiborant::controls::kTable,
                                           quiborant::controls::kReadingOrder);
        else if (what == "sizes")
            text = quiborant::page::Sizes();
        else if (what == "flow-places")
            text = quiborant::page::FlowPlaces(quiborant::controls::kTable);
        else if (what == "touch-or-narrow")
            // A line: under Node.js, what is written is seen only once its line ends.
            text = quiborant::page::TouchOrNarrow() + "\n";
        else {
            std::fprintf(stderr,
                         "usage: quiborant-markup markup|sizes|flow-places|touch-or-narrow\n");
            return 2;
        }
        return std::fwrite(text.data(), 1, text.size(), stdout) == text.size()
                       && std::fflush(stdout) == 0
                   ? 0
                   : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "quiborant-markup: %s\n", error.what());
        return 1;
    }
}
