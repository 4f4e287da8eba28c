/*
 * Answers text requests from a string as if a user had typed it. The unread rest in m_text is the
 * only reading state: getString cuts each answer off its front, and isEof looks at what is left.
 */
#include "od/ed/ExStringIO.h"

#include "od/ed/OdEdCancel.h"
#include "od/rx/OdRxDefineMembers.h"

ODRX_NO_CONS_DEFINE_MEMBERS(ExStringIO, OdEdBaseIO);

namespace {

bool isBlank(OdChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(OdChar c) { return c == u'\r' || c == u'\n'; }

}  // namespace

ExStringIOPtr ExStringIO::create(const OdString& text) {
  ExStringIOPtr io(static_cast<ExStringIO*>(new OdRxObjectImpl<ExStringIO>), kOdRxObjAttach);
  io->m_text = text;
  return io;
}

void ExStringIO::reset(const OdString& text) { m_text = text; }

// A line end still counts as input, since it will answer one more request as Enter: blanks
// followed by a line feed are not the end.
bool ExStringIO::isEof() const {
  for (OdChar c : m_text.str())
    if (!isBlank(c)) return false;
  return true;
}

OdString ExStringIO::getString(const OdString&, int, OdEdInputTracker*) {
  const std::u16string& t = m_text.str();
  std::size_t pos = 0;
  while (pos < t.size() && isBlank(t[pos])) ++pos;

  if (pos < t.size() && isLineEnd(t[pos])) {
    // A line end on its own is Enter; a CR LF pair is one Enter.
    const std::size_t after = (t[pos] == u'\r' && pos + 1 < t.size() && t[pos + 1] == u'\n') ? pos + 2 : pos + 1;
    m_text = OdString(t.substr(after));
    return OdString();
  }

  const std::size_t start = pos;
  // Quotes stay in the word and hide blanks and parentheses, so (1 2) is one word. A line end
  // stops the word even inside quotes.
  bool inQuotes = false;
  int depth = 0;
  for (; pos < t.size(); ++pos) {
    const OdChar c = t[pos];
    if (isLineEnd(c)) break;
    if (c == u'"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (inQuotes) continue;
    if (c == u'(') ++depth;
    else if (c == u')' && depth > 0) --depth;
    else if (isBlank(c) && depth == 0) break;
  }
  std::u16string word = t.substr(start, pos - start);
  // The line end stays, so that the next request answers it as Enter; the blank after a word
  // is simply skipped next time.
  m_text = OdString(t.substr(pos));

  // The word is already removed from the text, so reading can go on after a cancel.
  if (word.size() >= 2 && word[0] == u'^') {
    const OdChar k = word[1];
    if (k == u'C' || k == u'c') throw OdEdCancel();
    if (k == u'J' || k == u'j' || k == u'M' || k == u'm') return OdString();
  }
  // Strips the quotes only if the second one ends the word: "a b" loses them, "a"b"c" keeps them
  // all.
  if (word.size() >= 2 && word.front() == u'"' && word.back() == u'"' &&
      word.find(u'"', 1) == word.size() - 1)
    return OdString(word.substr(1, word.size() - 2));
  return OdString(std::move(word));
}

void ExStringIO::putString(const OdString& text) { m_messages.push_back(text); }
