#include "comm/http/Type_ConfigClientsHttp.h"

#include <algorithm>

#include "comm/http/Type_ProxiesHttp.h"
#include "framework/base/Comparaisons.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

TypeTabChaines::iterator Trouver(TypeTabChaines& ATab, StringView AValeur) {
  return std::find_if(ATab.begin(), ATab.end(), [&](const String& e) { return MemeTexte(e, AValeur); });
}

bool Contient(const TypeTabChaines& ATab, StringView AValeur) {
  return std::any_of(ATab.begin(), ATab.end(), [&](const String& e) { return MemeTexte(e, AValeur); });
}

bool Ajouter(TypeTabChaines& ATab, StringView AValeur) {
  if (AValeur.empty() || Contient(ATab, AValeur)) return false;
  ATab.emplace_back(AValeur);
  return true;
}

bool Renommer(TypeTabChaines& ATab, StringView AAncien, StringView ANouveau) {
  if (AAncien == ANouveau || ANouveau.empty()) return false;
  const auto ancien = Trouver(ATab, AAncien);
  if (ancien == ATab.end()) return false;
  // Another entry already holds the new text (a change of case alone
  // renames in place).
  const auto autre = Trouver(ATab, ANouveau);
  if (autre != ATab.end() && autre != ancien) return false;
  *ancien = String(ANouveau);
  return true;
}

bool Supprimer(TypeTabChaines& ATab, const TypeTabChaines& AValeurs) {
  const std::size_t avant = ATab.size();
  std::erase_if(ATab, [&](const String& e) { return Contient(AValeurs, e); });
  return ATab.size() != avant;
}

template <typename T>
bool Affecter(T& AChamp, const T& AValeur) {
  if (AChamp == AValeur) return false;
  AChamp = AValeur;
  return true;
}

}  // namespace

bool TypeConfigClientsHttp::SetUserAgent(StringView AValeur) { return Changer(Affecter(FUserAgent, String(AValeur))); }
bool TypeConfigClientsHttp::SetUtiliserVersionsTLSDuSysteme(bool AValeur) {
  return Changer(Affecter(FUtiliserVersionsTLSDuSysteme, AValeur));
}
bool TypeConfigClientsHttp::SetSansSupportTls1_3(bool AValeur) { return Changer(Affecter(FSansSupportTls1_3, AValeur)); }
bool TypeConfigClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  return Changer(Affecter(FAnciennesVersionsTLS, AValeur));
}
bool TypeConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  return Changer(Affecter(FGenreConfigProxy, AValeur));
}

bool TypeConfigClientsHttp::SetConfigSysteme(StringView AProxyHttp, StringView AProxyHttps,
                                             const TypeTabChaines& AExceptions) {
  bool change = Affecter(FProxyHttpSysteme, String(AProxyHttp));
  change |= Affecter(FProxyHttpsSysteme, String(AProxyHttps));
  change |= Affecter(FTabExceptionsProxiesSysteme, AExceptions);
  return Changer(change);
}

bool TypeConfigClientsHttp::SetProxyHttpQuorlane(StringView AValeur) {
  bool change = Affecter(FProxyHttpQuorlane, String(AValeur));
  change |= Ajouter(FTabProxiesConnus, AValeur);
  return Changer(change);
}
bool TypeConfigClientsHttp::SetProxyHttpsQuorlane(StringView AValeur) {
  bool change = Affecter(FProxyHttpsQuorlane, String(AValeur));
  change |= Ajouter(FTabProxiesConnus, AValeur);
  return Changer(change);
}
bool TypeConfigClientsHttp::SetUrlConfigProxies(StringView AValeur) {
  bool change = Affecter(FUrlConfigProxies, String(AValeur));
  change |= Ajouter(FTabUrlConfigProxiesConnues, AValeur);
  return Changer(change);
}
bool TypeConfigClientsHttp::SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur) {
  bool change = Affecter(FTabExceptionsProxiesQuorlane, AValeur);
  for (const String& e : AValeur) change |= Ajouter(FTabExceptionsProxiesConnues, e);
  return Changer(change);
}

bool TypeConfigClientsHttp::AjouterProxyConnu(StringView AValeur) {
  return Changer(Ajouter(FTabProxiesConnus, AValeur));
}
bool TypeConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AValeur) {
  return Changer(Ajouter(FTabExceptionsProxiesConnues, AValeur));
}
bool TypeConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AValeur) {
  return Changer(Ajouter(FTabUrlConfigProxiesConnues, AValeur));
}
bool TypeConfigClientsHttp::AjouterUrlTest(StringView AValeur) { return Changer(Ajouter(FTabUrlTest, AValeur)); }

bool TypeConfigClientsHttp::RenommerProxyConnu(StringView AAncien, StringView ANouveau) {
  if (!Renommer(FTabProxiesConnus, AAncien, ANouveau)) return false;
  if (MemeTexte(FProxyHttpQuorlane, AAncien)) FProxyHttpQuorlane = String(ANouveau);
  if (MemeTexte(FProxyHttpsQuorlane, AAncien)) FProxyHttpsQuorlane = String(ANouveau);
  return Changer(true);
}
bool TypeConfigClientsHttp::RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau) {
  if (!Renommer(FTabExceptionsProxiesConnues, AAncien, ANouveau)) return false;
  const auto e = Trouver(FTabExceptionsProxiesQuorlane, AAncien);
  if (e != FTabExceptionsProxiesQuorlane.end()) *e = String(ANouveau);
  return Changer(true);
}
bool TypeConfigClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau) {
  if (!Renommer(FTabUrlConfigProxiesConnues, AAncien, ANouveau)) return false;
  if (MemeTexte(FUrlConfigProxies, AAncien)) FUrlConfigProxies = String(ANouveau);
  return Changer(true);
}
bool TypeConfigClientsHttp::RenommerUrlTest(StringView AAncien, StringView ANouveau) {
  return Changer(Renommer(FTabUrlTest, AAncien, ANouveau));
}

bool TypeConfigClientsHttp::SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs) {
  TypeTabChaines supprimables;
  for (const String& v : AValeurs)
    if (ProxyConnuModifiable(v)) supprimables.push_back(v);
  return Changer(Supprimer(FTabProxiesConnus, supprimables));
}
bool TypeConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs) {
  TypeTabChaines supprimables;
  for (const String& v : AValeurs)
    if (ExceptionProxiesConnueModifiable(v)) supprimables.push_back(v);
  return Changer(Supprimer(FTabExceptionsProxiesConnues, supprimables));
}
bool TypeConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs) {
  TypeTabChaines supprimables;
  for (const String& v : AValeurs)
    if (!MemeTexte(v, FUrlConfigProxies)) supprimables.push_back(v);
  return Changer(Supprimer(FTabUrlConfigProxiesConnues, supprimables));
}
bool TypeConfigClientsHttp::SupprimerTabUrlTest(const TypeTabChaines& AValeurs) {
  return Changer(Supprimer(FTabUrlTest, AValeurs));
}

bool TypeConfigClientsHttp::ProxyConnuModifiable(StringView AValeur) const {
  return !MemeTexte(AValeur, FProxyHttpQuorlane) && !MemeTexte(AValeur, FProxyHttpsQuorlane);
}
bool TypeConfigClientsHttp::ExceptionProxiesConnueModifiable(StringView AValeur) const {
  return !Contient(FTabExceptionsProxiesQuorlane, AValeur);
}
bool TypeConfigClientsHttp::UrlTestModifiable(StringView AValeur) const { return !AValeur.empty(); }

bool TypeConfigClientsHttp::AjouterUrlDecouverte(StringView AUrl) {
  if (AUrl.empty()) return false;
  return FUrlConfigProxies.empty() ? SetUrlConfigProxies(AUrl) : AjouterUrlConfigProxiesConnue(AUrl);
}

void TypeConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  const auto e = Trouver(FTabProxiesAvecInfoAuth, AProxy);
  if (e != FTabProxiesAvecInfoAuth.end()) {
    FTabInfoAuth[static_cast<std::size_t>(e - FTabProxiesAvecInfoAuth.begin())] = AInfoAuth.Dupliquer();
  } else {
    FTabProxiesAvecInfoAuth.emplace_back(AProxy);
    FTabInfoAuth.push_back(AInfoAuth.Dupliquer());
  }
  ++FRevision;
}

bool TypeConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, TypeInfoAuthHttp& AInfoAuth) const {
  for (std::size_t i = 0; i < FTabProxiesAvecInfoAuth.size() && i < FTabInfoAuth.size(); ++i) {
    if (MemeTexte(FTabProxiesAvecInfoAuth[i], AProxy)) {
      AInfoAuth = FTabInfoAuth[i].Dupliquer();
      return true;
    }
  }
  return false;
}

bool TypeConfigClientsHttp::SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies) {
  bool change = false;
  for (const String& proxy : AProxies) {
    const auto e = Trouver(FTabProxiesAvecInfoAuth, proxy);
    if (e == FTabProxiesAvecInfoAuth.end()) continue;
    const auto rang = e - FTabProxiesAvecInfoAuth.begin();
    FTabProxiesAvecInfoAuth.erase(e);
    if (static_cast<std::size_t>(rang) < FTabInfoAuth.size()) FTabInfoAuth.erase(FTabInfoAuth.begin() + rang);
    change = true;
  }
  return Changer(change);
}

bool TypeConfigClientsHttp::AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy) {
  if (AInfoProxy.GenreConfig != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return SetConfigSysteme(u"", u"", {});
  const TypeTabProxiesHttp proxies = ChaineEnProxiesHttp(AInfoProxy.ServeurProxy);
  bool change = false;
  for (const TypeProxyHttp& proxy : proxies) change |= AjouterProxyConnu(proxy.Adresse);
  TypeTabChaines exceptions;
  String piece;
  for (const char16_t c : AInfoProxy.PasDeProxyPour + u";") {
    if (c == u';' || c == u' ' || c == u'\t') {
      if (!piece.empty() && !Contient(exceptions, piece)) exceptions.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  change |= SetConfigSysteme(ProxyPourProtocole(proxies, u"http"), ProxyPourProtocole(proxies, u"https"), exceptions);
  return change;
}

bool TypeConfigClientsHttp::AppliquerPropositionModif(const TypePropositionModifConfigClientsHttp& AProposition) {
  bool change = SetGenreConfigProxy(AProposition.GenreConfigProxy);
  if (AProposition.GenreConfigProxy == gcpConfigQuorlane) {
    change |= SetProxyHttpQuorlane(AProposition.ProxyHttpQuorlane);
    change |= SetProxyHttpsQuorlane(AProposition.ProxyHttpsQuorlane);
    change |= SetTabExceptionsProxiesQuorlane(AProposition.TabExceptionsProxiesQuorlane);
  } else if (AProposition.GenreConfigProxy == gcpUrlConfig) {
    change |= SetUrlConfigProxies(AProposition.UrlConfigProxies);
  }
  return change;
}

TypeConfigClientsHttp TypeConfigClientsHttp::Dupliquer() const {
  TypeConfigClientsHttp copie = *this;
  for (TypeInfoAuthHttp& info : copie.FTabInfoAuth) info = info.Dupliquer();
  return copie;
}

namespace {

String JoindreExceptions(const TypeTabChaines& AExceptions) {
  String texte;
  for (const String& e : AExceptions) {
    if (!texte.empty()) texte += u';';
    texte += e;
  }
  return texte;
}

TypeInfoProxyHttp InfoProxyNomme(StringView AHttp, StringView AHttps, const TypeTabChaines& AExceptions) {
  TypeInfoProxyHttp info;
  const TypeTabProxiesHttp proxies = ProxiesHttpDepuisHttpEtHttps(AHttp, AHttps);
  if (proxies.empty()) return info;
  info.GenreConfig = WINHTTP_ACCESS_TYPE_NAMED_PROXY;
  info.ServeurProxy = ProxiesHttpEnChaine(proxies);
  info.PasDeProxyPour = JoindreExceptions(AExceptions);
  return info;
}

}  // namespace

TypeInfoProxyHttp TypeConfigClientsHttp::ConstruireInfoProxy() const {
  return ConstruireInfoProxyDeGenre(FGenreConfigProxy);
}

TypeInfoProxyHttp TypeConfigClientsHttp::ConstruireInfoProxyDeGenre(TypeGenreConfigProxyClientsHttp AGenre) const {
  switch (AGenre) {
    case gcpConfigSysteme:
      return InfoProxyNomme(FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
    case gcpConfigQuorlane:
      return InfoProxyNomme(FProxyHttpQuorlane, FProxyHttpsQuorlane, FTabExceptionsProxiesQuorlane);
    default:
      return {};
  }
}

TypeInfoCreationSessionClientsHttp TypeConfigClientsHttp::ConstruireInfoCreation(bool AAnciennesVersionsTLS) const {
  TypeInfoCreationSessionClientsHttp info;
  info.UserAgent = FUserAgent;
  info.InfoProxy = ConstruireInfoProxy();
  info.UtiliserVersionsTLSDuSysteme = FUtiliserVersionsTLSDuSysteme;
  info.SansSupportTls1_3 = FSansSupportTls1_3;
  info.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  return info;
}

bool TypeConfigClientsHttp::TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy,
                                                String& AUrlAutoProxy) const {
  AProxy.clear();
  AUrlAutoProxy.clear();
  switch (FGenreConfigProxy) {
    case gcpUrlConfig:
      AUrlAutoProxy = FUrlConfigProxies;
      return false;
    case gcpWpad:
      return false;
    default:
      break;
  }
  const bool systeme = FGenreConfigProxy == gcpConfigSysteme;
  const TypeTabChaines& exceptions = systeme ? FTabExceptionsProxiesSysteme : FTabExceptionsProxiesQuorlane;
  if (ServeurDansExceptionsProxy(ANomServeur, exceptions)) return true;
  const String& http = systeme ? FProxyHttpSysteme : FProxyHttpQuorlane;
  const String& https = systeme ? FProxyHttpsSysteme : FProxyHttpsQuorlane;
  AProxy = AHttps ? https : http;
  return true;
}

bool ServeurDansExceptionsProxy(StringView AServeur, const TypeTabChaines& AExceptions) {
  const String serveur = EnMinuscules(AServeur);
  for (const String& brute : AExceptions) {
    const String exception = EnMinuscules(brute);
    if (exception.empty()) continue;
    if (exception == u"*" || exception == serveur) return true;
    if (exception == u"<local>" && serveur.find(u'.') == String::npos) return true;
    if (exception.starts_with(u"*.") && serveur.size() > exception.size() - 1 &&
        serveur.ends_with(StringView(exception).substr(1)))
      return true;
  }
  return false;
}

}  // namespace ql
