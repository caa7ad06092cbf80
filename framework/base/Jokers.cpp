/*
 * Matches a name against a mask in a single loop that remembers only the last star met.
 */
#include "framework/base/Jokers.h"

namespace ql {

bool CorrespondJokers(StringView AMasque, StringView ANom) {
  size_t m = 0;
  size_t n = 0;
  size_t etoile = StringView::npos;
  size_t reprise = 0;
  while (n < ANom.size()) {
    if (m < AMasque.size() && (AMasque[m] == u'?' || (AMasque[m] != u'*' && AMasque[m] == ANom[n]))) {
      ++m;
      ++n;
    } else if (m < AMasque.size() && AMasque[m] == u'*') {
      etoile = m++;
      reprise = n;
    } else if (etoile != StringView::npos) {
      // The star takes one more unit: "*ab" on "aab" fails at n = 1, then resumes there.
      m = etoile + 1;
      n = ++reprise;
    } else {
      return false;
    }
  }
  while (m < AMasque.size() && AMasque[m] == u'*') ++m;
  return m == AMasque.size();
}

}  // namespace ql
