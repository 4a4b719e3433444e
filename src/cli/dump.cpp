/*
 * Builds the ordered-JSON shapes the command-line front end prints: a grid's cells with extras by
 * column kind, the form's visible state, and small event objects. JsonLine turns any of them into
 * one compact output line. Because ordered_json keeps insertion order, the order of keys written
 * here is the order a reader sees.
 */
#include "cli/dump.h"

#include <cstddef>

namespace zelko::cli {

namespace {

// A template over N so that one helper serves both tab arrays whatever their size; `active` is
// written as given and not checked against the number of tabs.
template <std::size_t N>
Json TabsJson(const std::array<Tab, N>& tabs, int active) {
  Json list = Json::array();
  for (const Tab& tab : tabs) list.push_back({{"caption", tab.caption}, {"visible", tab.visible}});
  return {{"active", active}, {"tabs", std::move(list)}};
}

}  // namespace

Json GridJson(const GridTable& grid) {
  // The column count is read once, so "visible" has one entry per column and each row of "cells"
  // lines up with it by index.
  const int columns = grid.ColumnCount();
  Json visible = Json::array();
  for (int c = 0; c < columns; ++c) visible.push_back(grid.ColumnVisible(c));
  Json cells = Json::array();
  for (int r = 0; r < grid.RowCount(); ++r) {
    Json row = Json::array();
    for (int c = 0; c < columns; ++c) {
      // Every cell has text, color and hint; the switch adds "image" or "checked" only for those
      // kinds, so a text column's cell keeps exactly these three keys.
      Json cell = {{"text", grid.CellText(c, r)},
                   {"color", grid.CellColor(c, r)},
                   {"hint", grid.CellHint(c, r)}};
      switch (grid.Column(c).kind) {
        case ColumnKind::Image:
          cell["image"] = grid.CellInteger(c, r);
          break;
        case ColumnKind::Check:
          cell["checked"] = grid.CellChecked(c, r);
          break;
        case ColumnKind::Text:
          break;
      }
      row.push_back(std::move(cell));
    }
    cells.push_back(std::move(row));
  }
  return {{"grid", grid.Name()},
          {"rows", grid.RowCount()},
          {"columns", columns},
          {"visible", std::move(visible)},
          {"cells", std::move(cells)}};
}

Json FormJson(const MainForm& form) {
  const StatusBoxes& boxes = form.statusBoxes();
  // The four status check boxes are read from statusBoxes and written as checker1 to checker4,
  // while checker5 and checker6 come straight from the form.
  Json state = {
      {"caption", form.Caption()},
      {"resizable", form.Resizable()},
      {"tabs",
       {{"Page", TabsJson(form.PageTabs(), form.PageActive())},
        {"Page2", TabsJson(form.Page2Tabs(), form.Page2Active())}}},
      {"livetime", form.livetime()},
      {"livetime2", form.livetime2()},
      {"count", form.count()},
      {"Timer1", form.Timer1().enabled},
      {"Timer2", form.Timer2().enabled},
      {"LiveCountdown", form.LiveCountdown()},
      {"MoneyCountdown", form.MoneyCountdown()},
      {"progress", form.progress().position},
      {"progressVisible", form.progress().visible},
      {"LiveOption", form.LiveOptionVisible()},
      {"loginedit", form.loginedit()},
      {"passedit", form.passedit()},
      {"filtr", form.filtr()},
      {"sort", form.sort()},
      {"zap", form.zap()},
      {"auto", form.autoUpdate()},
      {"checker1", boxes.live},
      {"checker2", boxes.soon},
      {"checker3", boxes.finish},
      {"checker4", boxes.cancel},
      {"checker5", form.checker5()},
      {"checker6", form.checker6()},
      {"liveUpdated", form.LiveFreshness().updated},
      {"moneyUpdated", form.MoneyFreshness().updated},
      {"liveFailures", form.LiveFreshness().failures},
      {"moneyFailures", form.MoneyFreshness().failures},
  };
  return {{"form", std::move(state)}};
}

Json MessageEvent(const std::string& text) {
  return {{"event", "message"}, {"text", text}};
}

Json OpenEvent(const std::string& target) {
  return {{"event", "open"}, {"target", target}};
}

Json ErrorEvent(const std::string& text) {
  return {{"event", "error"}, {"text", text}};
}

Json ClosedEvent() {
  return {{"event", "closed"}};
}

std::string JsonLine(const Json& value) {
  // An indent of -1 gives a dump with no line breaks. With ensure_ascii false, UTF-8 text stays as
  // it is, and the replace handler substitutes invalid byte sequences instead of throwing.
  const std::string raw = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // JSON allows U+2028 and U+2029 raw inside strings, but readers that split lines on them
  // (JavaScript's among them) would cut the line in two. The dump is valid UTF-8 by now, so
  // their three-byte forms can stand nowhere but inside a string.
  std::string line;
  line.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw.compare(i, 2, "\xE2\x80") == 0 && i + 2 < raw.size() &&
        (raw[i + 2] == '\xA8' || raw[i + 2] == '\xA9')) {
      line += raw[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
      i += 2;
      continue;
    }
    line += raw[i];
  }
  return line;
}

}  // namespace zelko::cli
