/*
 * Turns the stored publication settings of a server into URLs and keeps the stored form
 * normalised. The listen prefix is built by hand, while the local and public URLs go through
 * TypeUrlDecomposee. An empty AdressePublique stands for the local URL, so SetAdressePublique
 * compares against GetUrlLocale and must run after the scheme, machine name, port and root are
 * set.
 */
#include "comm/Type_ParametresPublication.h"

#include <algorithm>

#include "framework/base/Format.h"
#include "framework/internet/Type_UrlDecomposee.h"
#include "framework/reseau/AdresseIp.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// A stored port text: 0 unless a decimal number within the port range.
uint16_t PortPublicationDepuisTexte(StringView ATexte) {
  int32_t valeur = 0;
  // The range is tested before the cast, which would otherwise wrap: "70000" gives 0 here, not
  // 4464.
  if (!TryChaineEnEntier(ATexte, valeur) || valeur < 0 || valeur > 65535) return 0;
  return static_cast<uint16_t>(valeur);
}

constexpr uint16_t kPortPublicationHttpParDefaut = 80;

// A listen address that names one machine: not "no address", not every
// address (0.0.0.0, ::) and not the IPv4 broadcast.
bool EstAdresseEcoutePublicationConcrete(const TAdresseIp& AAdresse) {
  if (AAdresse.empty()) return false;
  const auto octetsEgaux = [&](uint8_t AOctet) {
    return std::all_of(AAdresse.begin(), AAdresse.end(), [AOctet](uint8_t o) { return o == AOctet; });
  };
  if (octetsEgaux(0)) return false;
  return !(AAdresse.size() == 4 && octetsEgaux(0xFF));
}

}  // namespace

String TypeParametresPublication::GetUrlEcoute() const {
  String hote = AdresseIPEcoute;
  TAdresseIp adresse;
  if (hote.empty() || hote == u"0.0.0.0")
    hote = u"+";
  else if (TryChaineEnAdresseIp(hote, adresse) && adresse.size() == 16)
    hote = Format(u"[%s]", hote);  // an IPv6 address's colons would read as the port's
  String url = Format(u"%s://%s:%d/", Chiffre ? u"https" : u"http", hote, int32_t{PortTcpEcoute});
  if (!Racine.empty()) url.append(Racine).append(1, u'/');
  return url;
}

String TypeParametresPublication::GetUrlLocale() const {
  if (NomMachineLocal.empty()) return {};
  TypeUrlDecomposee url;
  url.Https = Chiffre;
  url.NomServeur = EnMinuscules(NomMachineLocal);
  url.PortTcp = PortTcpEcoute != 0 ? PortTcpEcoute : kPortPublicationHttpParDefaut;
  if (!Racine.empty()) url.ParamUrl = Format(u"/%s/", Racine);
  return url.GetUrlComplete();
}

String TypeParametresPublication::GetUrlPublique() const {
  // The fallback is computed at each call, so it follows later changes of name, port or root.
  return AdressePublique.empty() ? GetUrlLocale() : AdressePublique;
}

void TypeParametresPublication::SetAdressePublique(StringView AAdresse) {
  if (AAdresse.empty()) {
    AdressePublique.clear();
    return;
  }
  TypeUrlDecomposee url;
  // Parsing works on a local object, so a text that raises leaves the stored address as it was.
  url.SetUrlComplete(Rogner(AAdresse));
  url.NomServeur = EnMinuscules(url.NomServeur);
  if (!url.ParamUrl.ends_with(u'/')) url.ParamUrl += u'/';
  String normalisee = url.GetUrlComplete();
  // Both sides have a lower-case host, which lets a plain text comparison recognise the local URL.
  if (normalisee == GetUrlLocale())
    AdressePublique.clear();
  else
    AdressePublique = std::move(normalisee);
}

void TypeParametresPublication::AffecterPosteHote(const std::vector<String>& AAdressesIPLocales,
                                                  StringView ANomPosteHote) {
  if (ANomPosteHote.empty()) return;
  // The list is rebuilt from the argument, so repeated calls do not pile up listen addresses.
  std::vector<String> adresses = AAdressesIPLocales;
  TAdresseIp ecoute;
  if (TryChaineEnAdresseIp(AdresseIPEcoute, ecoute) && EstAdresseEcoutePublicationConcrete(ecoute))
    adresses.push_back(AdresseIPEcoute);
  AdressesIPLocale = std::move(adresses);
  NomMachineLocal = ANomPosteHote;
}

TypeParametresPublicationV1::operator TypeParametresPublication() const {
  TypeParametresPublication parametres;
  parametres.AdresseIPEcoute = AdresseIPEcoute;
  parametres.PortTcpEcoute = PortPublicationDepuisTexte(PortTcpEcoute);
  parametres.AdresseIPEcouteAdmin = AdresseIPEcouteAdmin;
  parametres.PortTcpAdmin = PortPublicationDepuisTexte(PortTcpAdmin);
  parametres.Chiffre = Chiffre;
  parametres.Racine = Racine;
  parametres.AdressesIPLocale = AdressesIPLocale;
  parametres.NomMachineLocal = NomMachineLocal;
  // Copied as stored, without the normalisation SetAdressePublique applies.
  parametres.AdressePublique = AdressePublique;
  parametres.PortTcpPublic = PortPublicationDepuisTexte(PortTcpPublic);
  parametres.DateDerniereUtilisation = DateDerniereUtilisation;
  return parametres;
}

}  // namespace ql
