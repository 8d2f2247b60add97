/*
 * Prepares dialog text for display. WrapDialogText breaks lines at spaces so each fits nineteen
 * visible characters. CutDialogPages then splits that result into pages of three lines and pulls
 * the event names written between angle brackets out of the text.
 */
#include "game/world/DialogText.h"
#include "engine/Helpers.h"

namespace braxGame {

namespace {

const int LINE_WIDTH = 19;
const int LINES_PER_PAGE = 3;

} // namespace

std::string WrapDialogText(const std::string& text)
{
    std::string wrapped = text;
    // Both orders of carriage return and line feed become a single newline, so each pair counts as
    // one break.
    ReplaceAll(wrapped, "\n\r", "\n");
    ReplaceAll(wrapped, "\r\n", "\n");

    bool inEvent = false;
    int column = 0;
    int visibleSinceSpace = 0;
    std::string::size_type lastSpace = std::string::npos;
    for (std::string::size_type i = 0; i < wrapped.size(); ++i) {
        const char c = wrapped[i];
        // Characters inside angle brackets are events, not shown text, so they take no column.
        if (c == '<' || c == '>') {
            inEvent = c == '<';
            continue;
        }
        if (inEvent)
            continue;
        if (c == '\n') {
            column = 0;
            lastSpace = std::string::npos;
            continue;
        }
        ++column;
        ++visibleSinceSpace;
        if (c == ' ') {
            lastSpace = i;
            visibleSinceSpace = 0;
        }
        // A word with no space before it on the line is never split. After a break the column
        // restarts at the number of characters since that space, e.g. "abc" typed after it gives
        // 3.
        if (column > LINE_WIDTH && lastSpace != std::string::npos) {
            wrapped[lastSpace] = '\n';
            lastSpace = std::string::npos;
            column = visibleSinceSpace;
        }
    }
    return wrapped;
}

DialogPages CutDialogPages(const std::string& wrapped)
{
    DialogPages result;
    std::string page;
    std::string events;
    int breaks = 0;
    int pageEvents = 0;
    bool inEvent = false;
    for (const char c : wrapped) {
        if (c == '<') {
            inEvent = true;
            // The events of one page are joined with commas, e.g. "<shake>Hi<flash>" gives
            // "shake,flash".
            if (pageEvents++ > 0)
                events += ',';
            continue;
        }
        if (c == '>') {
            inEvent = false;
            continue;
        }
        if (inEvent) {
            events += c;
            continue;
        }
        // Every third newline ends a page and is itself dropped; the first two stay in the page
        // text, e.g. "a\nb\nc\nd" gives pages "a\nb\nc" and "d".
        if (c == '\n' && ++breaks == LINES_PER_PAGE) {
            result.pages.push_back(page);
            result.events.push_back(events);
            page.clear();
            events.clear();
            breaks = 0;
            pageEvents = 0;
            continue;
        }
        page += c;
    }
    if (!page.empty())
        result.pages.push_back(page);
    result.events.push_back(events);
    return result;
}

} // namespace braxGame
