/*
 * Turns the raw record of a received request into an object that holds its own copies of the
 * fields. Lire is a wrapper around LireDans, which has the platform layer parse the buffer and
 * then copies the result field by field. Known headers are then found by index, the others by a
 * linear search on their name.
 */
#include "web/http/requete/RequeteHttp.h"

#include <algorithm>

namespace ql {

namespace {

// Header names compare without regard to ASCII case.
bool EgalSansCasseAscii(std::string_view A, std::string_view B) {
  // Only A to Z are folded, whatever the locale; bytes from 0x80 up must match exactly.
  const auto minuscule = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [&](char x, char y) { return minuscule(x) == minuscule(y); });
}

}  // namespace

std::optional<TRequeteServeurHttp> TRequeteServeurHttp::Lire(std::span<const uint8_t> ATampon) {
  std::optional<TRequeteServeurHttp> requete;
  LireDans(ATampon, requete);
  return requete;
}

bool TRequeteServeurHttp::LireDans(std::span<const uint8_t> ATampon, std::optional<TRequeteServeurHttp>& ARequete) {
  // Emptied first, so that a failed read never leaves the previous request in ARequete.
  ARequete.reset();
  platform::TRequeteHttpRecue recue;
  if (!platform::LireRequeteHttpRecue(ATampon.data(), ATampon.size(), recue)) return false;
  // The default constructor is private, so the optional cannot call it itself; the object is built
  // here and moved in.
  TRequeteServeurHttp& requete = ARequete.emplace(TRequeteServeurHttp());
  requete.FIdRequete = recue.IdRequete;
  requete.FVerbe = recue.Verbe;
  requete.FTexteVerbe = recue.TexteVerbe;
  requete.FVersionMajeure = recue.VersionMajeure;
  requete.FVersionMineure = recue.VersionMineure;
  requete.FSecurisee = recue.Securisee;
  requete.FCible = recue.UrlBrute;
  requete.FUrlComplete = recue.UrlComplete;
  requete.FHote = recue.Hote;
  requete.FChemin = recue.Chemin;
  requete.FRequete = recue.Requete;
  requete.FAdresseLocale = recue.AdresseLocale;
  requete.FAdresseDistante = recue.AdresseDistante;
  for (std::size_t i = 0; i < platform::kNombreEntetesRequeteConnus; ++i)
    requete.FEntetesConnus[i] = recue.EntetesConnus[i];
  requete.FAutresEntetes.reserve(recue.AutresEntetes.size());
  for (const auto& [nom, valeur] : recue.AutresEntetes) requete.FAutresEntetes.emplace_back(nom, valeur);
  return true;
}

std::string_view TRequeteServeurHttp::Entete(platform::EnteteRequeteHttp AEntete) const {
  const std::size_t indice = platform::IndiceEnteteHttp(AEntete);
  // The index is checked because a number outside the known headers must give an empty view, not a
  // read past the array.
  return indice < FEntetesConnus.size() ? std::string_view(FEntetesConnus[indice]) : std::string_view();
}

std::string_view TRequeteServeurHttp::AutreEntete(std::string_view ANom) const {
  // With a repeated name the first value received wins.
  for (const auto& [nom, valeur] : FAutresEntetes)
    if (EgalSansCasseAscii(nom, ANom)) return valeur;
  return {};
}

}  // namespace ql
