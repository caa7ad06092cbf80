/*
 * Masks credentials in header text: MasquerEntetesSecretsHttp walks the lines and
 * EstEnteteSecretHttp judges each name; a line without a colon or with another name is copied
 * unchanged.
 */
#include "comm/http/SecretsHttp.h"

#include <algorithm>

namespace ql {

namespace {

char16_t MinusculeAsciiNomHttp(char16_t C) { return C >= u'A' && C <= u'Z' ? static_cast<char16_t>(C + 32) : C; }

}  // namespace

bool MemeNomEnteteHttp(StringView A, StringView B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (MinusculeAsciiNomHttp(A[i]) != MinusculeAsciiNomHttp(B[i])) return false;
  }
  return true;
}

bool EstEnteteSecretHttp(StringView ANom) {
  for (const StringView nom : {StringView(u"Authorization"), StringView(u"Proxy-Authorization"), StringView(u"Cookie"),
                               StringView(u"Set-Cookie"), StringView(kEnteteIdSessionAdministrateurHttp)}) {
    if (MemeNomEnteteHttp(ANom, nom)) return true;
  }
  return false;
}

String MasquerEntetesSecretsHttp(StringView AEntetes) {
  String resultat;
  resultat.reserve(AEntetes.size());
  for (size_t debut = 0; debut < AEntetes.size();) {
    // find gives npos on a last line without CR LF; min turns that into the end of the text.
    const size_t fin = std::min(AEntetes.find(u"\r\n", debut), AEntetes.size());
    const StringView ligne = AEntetes.substr(debut, fin - debut);
    const size_t deuxPoints = ligne.find(u':');
    if (deuxPoints != StringView::npos && EstEnteteSecretHttp(ligne.substr(0, deuxPoints))) {
      // "cookie: a=1" becomes "cookie: ***": the name keeps the case it came in.
      resultat += ligne.substr(0, deuxPoints + 1);
      resultat += u' ';
      resultat += kValeurMasqueeHttp;
    } else {
      resultat += ligne;
    }
    if (fin < AEntetes.size()) resultat += u"\r\n";
    // On an unterminated last line fin is the size, so debut passes it and the loop ends.
    debut = fin + 2;
  }
  return resultat;
}

}  // namespace ql
