#include "web/http/EchangeConnexionHttp.h"

#include "framework/internet/CodageUrl.h"

namespace ql {

namespace {

char16_t MinusculeAsciiEnteteHttp(char16_t C) {
  return (C >= u'A' && C <= u'Z') ? static_cast<char16_t>(C - u'A' + u'a') : C;
}

}  // namespace

bool MemeNomEnteteHttp(StringView A, StringView B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (MinusculeAsciiEnteteHttp(A[i]) != MinusculeAsciiEnteteHttp(B[i])) return false;
  }
  return true;
}

int32_t IndiceEnteteConnuHttp(StringView ANom) {
  for (size_t i = 0; i < kNomsEntetesConnusHttp.size(); ++i) {
    if (MemeNomEnteteHttp(ANom, kNomsEntetesConnusHttp[i])) return static_cast<int32_t>(i);
  }
  return -1;
}

void TEchangeConnexionHttp::AjouterEntete(StringView ANom, StringView AValeur) {
  const int32_t indice = IndiceEnteteConnuHttp(ANom);
  if (indice >= 0) {
    EntetesConnus[static_cast<size_t>(indice)] = String(AValeur);
  } else {
    AutresEntetes.push_back({String(ANom), String(AValeur)});
  }
}

String TEchangeConnexionHttp::ValeurEntete(StringView ANom) const {
  const int32_t indice = IndiceEnteteConnuHttp(ANom);
  if (indice >= 0) return EntetesConnus[static_cast<size_t>(indice)];
  for (const TEnteteHttp& entete : AutresEntetes) {
    if (MemeNomEnteteHttp(entete.Nom, ANom)) return entete.Valeur;
  }
  return {};
}

String TEchangeConnexionHttp::ParametreRequete(StringView ANom) const {
  if (Requete.empty()) return {};
  String url = u"?" + Requete;
  return ExtraireParametreUrl(ANom, url, true);
}

}  // namespace ql
