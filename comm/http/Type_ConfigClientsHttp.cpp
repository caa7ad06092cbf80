/*
 * Keeps the HTTP client configuration: its setters, its proxy choice for a request, the stored
 * proxy credentials and the XML form of the settings. Setters compare before they write and report
 * a change through Changer; some compound operations compare FRevision before and after instead.
 * The lists are kept sorted and free of duplicates because lookups are binary searches.
 * FTabProxiesAvecInfoAuth and FTabInfoAuth are parallel: the same index in both describes one
 * proxy, so entries are inserted and erased in both together.
 */
#include "comm/http/Type_ConfigClientsHttp.h"

#include <algorithm>

#include "comm/http/Type_ProxiesHttp.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/texte/Chaine.h"

namespace ql {

namespace {

// Writes only on a difference, so setting a field to the value it already has is not reported as a
// change.
template <typename T>
bool Affecter(T& AChamp, const T& AValeur) {
  if (AChamp == AValeur) return false;
  AChamp = AValeur;
  return true;
}

// The list AValeur becomes once sorted, trimmed and without duplicates.
TypeTabChaines Normaliser(const TypeTabChaines& AValeur) {
  // Built by sorted insertion, so the order of AValeur does not matter: " b ", "a", "b" and ""
  // give "a", "b".
  TypeTabChaines tab;
  for (const String& e : AValeur) {
    const StringView rogne = Rogner(e);
    if (!rogne.empty()) static_cast<void>(InsererDansTabExceptions(rogne, tab));
  }
  return tab;
}

// Compares the identifier and password in their stored form, without restoring the texts.
bool MemeBloc(const TypeInfoAuthHttp& A, const TypeInfoAuthHttp& B) {
  return A.Schema == B.Schema && A.Identifiant.ValeurOffusquee == B.Identifiant.ValeurOffusquee &&
         A.MotDePasse.ValeurOffusquee == B.MotDePasse.ValeurOffusquee;
}

}  // namespace

// Binary search that also serves insertion: APosition is the index of the match, or else the place
// where AValeur belongs, which may be ATab.size(). Looking for "b" in {"a", "c"} first lowers fin
// to 1, then raises debut to 1, and answers false with position 1. ATab must be sorted by
// ComparerTexte, or entries can be missed.
bool ChercherDansTabTrie(const TypeTabChaines& ATab, StringView AValeur, std::size_t& APosition) {
  // The list is sorted: the first entry not less than AValeur.
  std::size_t debut = 0, fin = ATab.size();
  while (debut < fin) {
    // Halving the distance avoids the overflow that debut + fin could cause.
    const std::size_t milieu = debut + (fin - debut) / 2;
    int32_t resultat = 0;
    static_cast<void>(ComparerTexte(ATab[milieu], AValeur, resultat));
    if (resultat < 0) {
      debut = milieu + 1;
    } else {
      // milieu itself may be the answer, so it stays reachable as the upper bound.
      fin = milieu;
    }
  }
  APosition = debut;
  // Past the end, every entry is less than AValeur and there is none to compare.
  if (debut == ATab.size()) return false;
  int32_t resultat = 0;
  static_cast<void>(ComparerTexte(ATab[debut], AValeur, resultat));
  return resultat == 0;
}

// Serves all the sorted lists, not just the exceptions. It does not trim: Inserer and Normaliser
// do so before calling it. An equal entry already present leaves the list as it was and answers
// false.
bool InsererDansTabExceptions(StringView AException, TypeTabChaines& ATab) {
  std::size_t position = 0;
  if (ChercherDansTabTrie(ATab, AException, position)) return false;
  ATab.insert(ATab.begin() + static_cast<std::ptrdiff_t>(position), String(AException));
  return true;
}

// A value that is blank once trimmed is refused here, so no list gains an empty entry.
bool TypeConfigClientsHttp::Inserer(TypeTabChaines& AListe, StringView AValeur) {
  const StringView rogne = Rogner(AValeur);
  return !rogne.empty() && Changer(InsererDansTabExceptions(rogne, AListe));
}

bool TypeConfigClientsHttp::Retirer(TypeTabChaines& AListe, StringView AValeur) {
  const StringView rogne = Rogner(AValeur);
  std::size_t position = 0;
  if (rogne.empty() || !ChercherDansTabTrie(AListe, rogne, position)) return false;
  AListe.erase(AListe.begin() + static_cast<std::ptrdiff_t>(position));
  return Changer(true);
}

// The comparison is made on the normalised list, so the same entries in another order or with
// extra blanks are no change.
bool TypeConfigClientsHttp::RemplacerListe(TypeTabChaines& AListe, const TypeTabChaines& AValeur) {
  return Changer(Affecter(AListe, Normaliser(AValeur)));
}

// A proxy newly put in use also joins the known proxies. Clearing the field adds nothing there,
// since Inserer refuses an empty value, and an unchanged value returns before that step.
bool TypeConfigClientsHttp::AffecterProxy(String& AChamp, StringView AValeur) {
  const String valeur(Rogner(AValeur));
  if (!Changer(Affecter(AChamp, valeur))) return false;
  static_cast<void>(Inserer(FTabProxiesConnus, valeur));
  return true;
}

bool TypeConfigClientsHttp::SetUserAgent(StringView AValeur) {
  return Changer(Affecter(FUserAgent, String(Rogner(AValeur))));
}
bool TypeConfigClientsHttp::SetUtiliserVersionsTLSDuSysteme(bool AValeur) {
  return Changer(Affecter(FUtiliserVersionsTLSDuSysteme, AValeur));
}
bool TypeConfigClientsHttp::SetSansSupportTls1_3(bool AValeur) { return Changer(Affecter(FSansSupportTls1_3, AValeur)); }
bool TypeConfigClientsHttp::SetAnciennesVersionsTLS(bool AValeur) {
  return Changer(Affecter(FAnciennesVersionsTLS, AValeur));
}
bool TypeConfigClientsHttp::SetGenreConfigProxy(TypeGenreConfigProxyClientsHttp AValeur) {
  // The bound relies on gcpWpad being the highest kind; a new kind placed after it would be turned
  // into gcpConfigSysteme until this test and kNomsGenres follow.
  if (AValeur > gcpWpad) AValeur = gcpConfigSysteme;  // never an out-of-range kind
  return Changer(Affecter(FGenreConfigProxy, AValeur));
}

bool TypeConfigClientsHttp::SetProxyHttpSysteme(StringView AValeur) { return AffecterProxy(FProxyHttpSysteme, AValeur); }
bool TypeConfigClientsHttp::SetProxyHttpsSysteme(StringView AValeur) {
  return AffecterProxy(FProxyHttpsSysteme, AValeur);
}
bool TypeConfigClientsHttp::SetProxyHttpQuorlane(StringView AValeur) {
  return AffecterProxy(FProxyHttpQuorlane, AValeur);
}
bool TypeConfigClientsHttp::SetProxyHttpsQuorlane(StringView AValeur) {
  return AffecterProxy(FProxyHttpsQuorlane, AValeur);
}
bool TypeConfigClientsHttp::SetUrlConfigProxies(StringView AValeur) {
  const String valeur(Rogner(AValeur));
  // As for the proxies, a script URL newly put in use is remembered among the known ones.
  if (!Changer(Affecter(FUrlConfigProxies, valeur))) return false;
  static_cast<void>(Inserer(FTabUrlConfigProxiesConnues, valeur));
  return true;
}

bool TypeConfigClientsHttp::SetTabExceptionsProxiesSysteme(const TypeTabChaines& AValeur) {
  if (!RemplacerListe(FTabExceptionsProxiesSysteme, AValeur)) return false;
  // The known list only gains entries here: an exception that has left the system list stays
  // known. The loop reads one list and inserts into another, so its iteration is not disturbed.
  for (const String& e : FTabExceptionsProxiesSysteme) static_cast<void>(Inserer(FTabExceptionsProxiesConnues, e));
  return true;
}
bool TypeConfigClientsHttp::SetTabExceptionsProxiesQuorlane(const TypeTabChaines& AValeur) {
  if (!RemplacerListe(FTabExceptionsProxiesQuorlane, AValeur)) return false;
  for (const String& e : FTabExceptionsProxiesQuorlane) static_cast<void>(Inserer(FTabExceptionsProxiesConnues, e));
  return true;
}
bool TypeConfigClientsHttp::SetTabProxiesConnus(const TypeTabChaines& AValeur) {
  return RemplacerListe(FTabProxiesConnus, AValeur);
}
bool TypeConfigClientsHttp::SetTabExceptionsProxiesConnues(const TypeTabChaines& AValeur) {
  return RemplacerListe(FTabExceptionsProxiesConnues, AValeur);
}
bool TypeConfigClientsHttp::SetTabUrlConfigProxiesConnues(const TypeTabChaines& AValeur) {
  return RemplacerListe(FTabUrlConfigProxiesConnues, AValeur);
}
bool TypeConfigClientsHttp::SetTabUrlTest(const TypeTabChaines& AValeur) { return RemplacerListe(FTabUrlTest, AValeur); }

bool TypeConfigClientsHttp::SetConfigSysteme(StringView AProxyHttp, StringView AProxyHttps,
                                             const TypeTabChaines& AExceptions) {
  // The revision is compared once for the three setters, whose own answers can then be ignored:
  // one of them changing something is enough for true.
  const int32_t avant = FRevision;
  static_cast<void>(SetProxyHttpSysteme(AProxyHttp));
  static_cast<void>(SetProxyHttpsSysteme(AProxyHttps));
  static_cast<void>(SetTabExceptionsProxiesSysteme(AExceptions));
  return FRevision != avant;
}

bool TypeConfigClientsHttp::AjouterProxyConnu(StringView AValeur) { return Inserer(FTabProxiesConnus, AValeur); }
bool TypeConfigClientsHttp::AjouterExceptionProxiesConnue(StringView AValeur) {
  return Inserer(FTabExceptionsProxiesConnues, AValeur);
}
bool TypeConfigClientsHttp::AjouterUrlConfigProxiesConnue(StringView AValeur) {
  return Inserer(FTabUrlConfigProxiesConnues, AValeur);
}
bool TypeConfigClientsHttp::AjouterUrlTest(StringView AValeur) { return Inserer(FTabUrlTest, AValeur); }

// A proxy the system configuration uses cannot be removed or renamed by the user. The value is not
// looked up in the known list, so true does not mean that it is there.
bool TypeConfigClientsHttp::ProxyConnuModifiable(StringView AValeur) const {
  const StringView rogne = Rogner(AValeur);
  return !rogne.empty() && !MemeTexte(rogne, FProxyHttpSysteme) && !MemeTexte(rogne, FProxyHttpsSysteme);
}

// Removing a known proxy also removes its uses: the own HTTP and HTTPS proxies equal to it are
// emptied and its credentials are erased. The revision tells whether one of these steps changed
// something, even when the proxy was not in the known list.
bool TypeConfigClientsHttp::SupprimerProxyConnu(StringView AValeur) {
  if (!ProxyConnuModifiable(AValeur)) return false;
  const int32_t avant = FRevision;
  const StringView rogne = Rogner(AValeur);
  static_cast<void>(Retirer(FTabProxiesConnus, rogne));
  if (MemeTexte(FProxyHttpQuorlane, rogne)) static_cast<void>(Changer(Affecter(FProxyHttpQuorlane, String())));
  if (MemeTexte(FProxyHttpsQuorlane, rogne)) static_cast<void>(Changer(Affecter(FProxyHttpsQuorlane, String())));
  static_cast<void>(SupprimerInfoAuthDeProxy(rogne));
  return FRevision != avant;
}

// Exceptions of the system list are locked. A blank value passes this test, but Retirer then
// refuses it.
bool TypeConfigClientsHttp::ExceptionProxiesConnueModifiable(StringView AValeur) const {
  std::size_t position = 0;
  return !ChercherDansTabTrie(FTabExceptionsProxiesSysteme, Rogner(AValeur), position);
}

bool TypeConfigClientsHttp::SupprimerExceptionProxiesConnue(StringView AValeur) {
  if (!ExceptionProxiesConnueModifiable(AValeur)) return false;
  // Both removals are stored before being combined; written directly around ||, the second would
  // be skipped whenever the first succeeded.
  const bool connue = Retirer(FTabExceptionsProxiesConnues, AValeur);
  const bool propre = Retirer(FTabExceptionsProxiesQuorlane, AValeur);
  return connue || propre;
}

// When the removed URL is the one in use, FUrlConfigProxies is emptied too, while
// FGenreConfigProxy stays as it is.
bool TypeConfigClientsHttp::SupprimerUrlConfigProxiesConnue(StringView AValeur) {
  bool change = Retirer(FTabUrlConfigProxiesConnues, AValeur);
  const StringView rogne = Rogner(AValeur);
  if (!rogne.empty() && MemeTexte(FUrlConfigProxies, rogne)) change |= Changer(Affecter(FUrlConfigProxies, String()));
  return change;
}

// Only the URLs in FTabUrlTest qualify. FUrlTestBuiltIn is held apart from that list, so it cannot
// be edited unless it was also added there.
bool TypeConfigClientsHttp::UrlTestModifiable(StringView AValeur) const {
  std::size_t position = 0;
  return ChercherDansTabTrie(FTabUrlTest, Rogner(AValeur), position);
}
bool TypeConfigClientsHttp::SupprimerUrlTest(StringView AValeur) { return Retirer(FTabUrlTest, AValeur); }

bool TypeConfigClientsHttp::RenommerProxyConnu(StringView AAncien, StringView ANouveau) {
  // A rename to the very same text would empty the own proxies using it.
  if (Rogner(AAncien) == Rogner(ANouveau)) return false;
  // The own proxies that used the old address are emptied, not moved to the new one, and its
  // credentials go as well. If the old address belongs to the system, the removal is refused and
  // the new one is added beside it.
  const bool supprime = SupprimerProxyConnu(AAncien);
  // The insertion stands on the left of || so that it runs whether or not the removal changed
  // something.
  return AjouterProxyConnu(ANouveau) || supprime;
}
bool TypeConfigClientsHttp::RenommerExceptionProxiesConnue(StringView AAncien, StringView ANouveau) {
  const bool supprime = SupprimerExceptionProxiesConnue(AAncien);
  return AjouterExceptionProxiesConnue(ANouveau) || supprime;
}
bool TypeConfigClientsHttp::RenommerUrlConfigProxiesConnue(StringView AAncien, StringView ANouveau) {
  const bool supprime = SupprimerUrlConfigProxiesConnue(AAncien);
  return AjouterUrlConfigProxiesConnue(ANouveau) || supprime;
}
bool TypeConfigClientsHttp::RenommerUrlTest(StringView AAncien, StringView ANouveau) {
  const bool supprime = SupprimerUrlTest(AAncien);
  return AjouterUrlTest(ANouveau) || supprime;
}

bool TypeConfigClientsHttp::SupprimerTabProxiesConnus(const TypeTabChaines& AValeurs) {
  bool change = false;
  // The |= operator does not short-circuit, so each value is handled even after an earlier one has
  // reported a change. The other bulk removals work the same way.
  for (const String& v : AValeurs) change |= SupprimerProxyConnu(v);
  return change;
}
bool TypeConfigClientsHttp::SupprimerTabExceptionsProxiesConnues(const TypeTabChaines& AValeurs) {
  bool change = false;
  for (const String& v : AValeurs) change |= SupprimerExceptionProxiesConnue(v);
  return change;
}
bool TypeConfigClientsHttp::SupprimerTabUrlConfigProxiesConnues(const TypeTabChaines& AValeurs) {
  bool change = false;
  for (const String& v : AValeurs) change |= SupprimerUrlConfigProxiesConnue(v);
  return change;
}
bool TypeConfigClientsHttp::SupprimerTabUrlTest(const TypeTabChaines& AValeurs) {
  bool change = false;
  for (const String& v : AValeurs) change |= SupprimerUrlTest(v);
  return change;
}

// The first URL discovered is put in use; with one already set, later ones only join the known
// list. The kind of configuration is not switched.
bool TypeConfigClientsHttp::AjouterUrlDecouverte(StringView AUrl) {
  if (Rogner(AUrl).empty()) return false;
  return FUrlConfigProxies.empty() ? SetUrlConfigProxies(AUrl) : AjouterUrlConfigProxiesConnue(AUrl);
}

// The position found serves both arrays, which keeps them aligned: a proxy sorting between entries
// 0 and 1 is inserted at index 1 in each. AProxy is not trimmed, so lookups must use the same
// text.
void TypeConfigClientsHttp::SetInfoAuthProxy(StringView AProxy, const TypeInfoAuthHttp& AInfoAuth) {
  std::size_t position = 0;
  if (ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AProxy, position)) {
    FTabInfoAuth[position] = AInfoAuth.Dupliquer();
  } else {
    const auto rang = static_cast<std::ptrdiff_t>(position);
    FTabProxiesAvecInfoAuth.insert(FTabProxiesAvecInfoAuth.begin() + rang, String(AProxy));
    FTabInfoAuth.insert(FTabInfoAuth.begin() + rang, AInfoAuth.Dupliquer());
  }
  // Grows on each call, even when the credentials given equal those stored.
  ++FRevision;
}

// Chooses a scheme, then decides whether the stored credentials should be handed out; true means
// that AInfoAuth was filled. On entry AInfoAuth holds the caller's current block, to which the
// stored one is compared. ASchemaRetenu is set even when the proxy has no credentials. The method
// is not const because it may record a new scheme.
bool TypeConfigClientsHttp::TryGetInfoAuthProxy(StringView AProxy, uint32_t ASchemasProposes, uint32_t APremierSchema,
                                                uint32_t& ASchemaRetenu, TypeInfoAuthHttp& AInfoAuth) {
  constexpr uint32_t kDigest = platform::WINHTTP_AUTH_SCHEME_DIGEST;
  constexpr uint32_t kBasic = platform::WINHTTP_AUTH_SCHEME_BASIC;
  // The first scheme wins if it is Digest or Basic. Otherwise Digest is preferred to Basic among
  // those offered: with another first scheme and both offered, Digest is kept. With neither, 0 is
  // kept.
  if (APremierSchema == kDigest || APremierSchema == kBasic) {
    ASchemaRetenu = APremierSchema;
  } else if ((ASchemasProposes & kDigest) != 0) {
    ASchemaRetenu = kDigest;
  } else if ((ASchemasProposes & kBasic) != 0) {
    ASchemaRetenu = kBasic;
  } else {
    ASchemaRetenu = 0;
  }
  std::size_t position = 0;
  if (!ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AProxy, position) || position >= FTabInfoAuth.size())
    return false;
  TypeInfoAuthHttp& stockee = FTabInfoAuth[position];
  bool envoyer;
  if (ASchemaRetenu != 0) {
    if (stockee.Schema == ASchemaRetenu) {
      // A block identical to the caller's is not given again, which stops a retry with credentials
      // that it already holds.
      envoyer = !MemeBloc(stockee, AInfoAuth);
    } else if (stockee.Schema == kDigest && ASchemaRetenu == kBasic) {
      // Given for Digest, never sent in clear Base64 without the user's say.
      envoyer = false;
    } else {
      // The stored block adopts the scheme asked for, and the revision grows because the record
      // has changed. Stored Basic credentials asked for Digest thus become Digest ones, and a
      // later request for Basic is then refused by the branch above.
      stockee.Schema = ASchemaRetenu;
      ++FRevision;
      envoyer = true;
    }
  } else {
    // With no usable scheme from the proxy, the stored one decides, provided it is Digest or
    // Basic. Here there is no comparison with AInfoAuth, so the same block may be given again.
    envoyer = stockee.Schema == kDigest || stockee.Schema == kBasic;
    if (envoyer) ASchemaRetenu = stockee.Schema;
  }
  if (envoyer) AInfoAuth = stockee.Dupliquer();
  return envoyer;
}

// Erases the proxy and its credentials at the same index, so the entries after it still
// correspond. AProxy must already be trimmed, as in SupprimerProxyConnu.
bool TypeConfigClientsHttp::SupprimerInfoAuthDeProxy(StringView AProxy) {
  std::size_t position = 0;
  if (!ChercherDansTabTrie(FTabProxiesAvecInfoAuth, AProxy, position)) return false;
  const auto rang = static_cast<std::ptrdiff_t>(position);
  FTabProxiesAvecInfoAuth.erase(FTabProxiesAvecInfoAuth.begin() + rang);
  if (position < FTabInfoAuth.size()) FTabInfoAuth.erase(FTabInfoAuth.begin() + rang);
  return Changer(true);
}

bool TypeConfigClientsHttp::SupprimerInfoAuthDeProxies(const TypeTabChaines& AProxies) {
  bool change = false;
  for (const String& proxy : AProxies) change |= SupprimerInfoAuthDeProxy(proxy);
  return change;
}

bool TypeConfigClientsHttp::AffecterInfoProxySysteme(const TypeInfoProxyHttp& AInfoProxy) {
  // Without a named proxy, the system proxies and exceptions are emptied; those already known stay
  // in the known lists.
  if (AInfoProxy.GenreConfig != WINHTTP_ACCESS_TYPE_NAMED_PROXY) return SetConfigSysteme(u"", u"", {});
  const TypeTabProxiesHttp proxies = ChaineEnProxiesHttp(AInfoProxy.ServeurProxy);
  bool change = false;
  // All the proxies parsed become known, including those that the two lookups by protocol below do
  // not pick.
  for (const TypeProxyHttp& proxy : proxies) change |= AjouterProxyConnu(proxy.Adresse);
  TypeTabChaines exceptions;
  String piece;
  // The ";" added at the end flushes the last piece inside the loop. Empty pieces are dropped, so
  // "a.b; c" gives "a.b" and "c".
  for (const char16_t c : AInfoProxy.PasDeProxyPour + u";") {
    if (c == u';' || c == u' ' || c == u'\t') {
      if (!piece.empty()) exceptions.push_back(piece);
      piece.clear();
    } else {
      piece += c;
    }
  }
  change |= SetConfigSysteme(ProxyPourProtocole(proxies, u"http"), ProxyPourProtocole(proxies, u"https"), exceptions);
  return change;
}

// Only the fields belonging to the proposed kind are applied; the settings of the other kinds keep
// their values, so switching back finds them again.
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

// The copy keeps FRevision, so it can be compared with a later state. Both credential arrays are
// emptied together, which keeps them aligned in the copy.
TypeConfigClientsHttp TypeConfigClientsHttp::Dupliquer() const {
  TypeConfigClientsHttp copie = *this;
  copie.FTabProxiesAvecInfoAuth.clear();
  copie.FTabInfoAuth.clear();
  return copie;
}

namespace {

// Joins with ";" between entries and none at the ends: "a" and "b" give "a;b".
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
  // With no proxy the exceptions would have no use, so the block is returned with its defaults.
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
    // The kinds found by script have no fixed proxy for a session; TryGetProxyEffectif handles
    // them for each request.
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
  // Taken from the argument, not from FAnciennesVersionsTLS, so the caller decides for the session
  // being created.
  info.AnciennesVersionsTLS = AAnciennesVersionsTLS;
  return info;
}

namespace {

// The proxy of one request from a proxy pair and its exceptions.
String ProxyEffectif(StringView ANomServeur, bool AHttps, const String& AHttp, const String& AHttpsProxy,
                     const TypeTabChaines& AExceptions) {
  // The pair is not interchangeable: an HTTPS request with only an HTTP proxy set gets no proxy.
  const String& proxy = AHttps ? AHttpsProxy : AHttp;
  if (proxy.empty() || ServeurDansExceptionsProxy(ANomServeur, AExceptions)) return String();
  return proxy;
}

}  // namespace

// True means that the answer is final, an empty AProxy then standing for a direct connection.
// False means that the proxy must still be discovered: with the script at AUrlAutoProxy when it is
// set, and otherwise without a known URL, as for gcpWpad.
bool TypeConfigClientsHttp::TryGetProxyEffectif(StringView ANomServeur, bool AHttps, String& AProxy,
                                                String& AUrlAutoProxy) const {
  // Both results are cleared first, so nothing from an earlier call survives in a branch that does
  // not set them.
  AProxy.clear();
  AUrlAutoProxy.clear();
  switch (FGenreConfigProxy) {
    case gcpConfigSysteme:
      AProxy = GetProxyEffectifConfigSysteme(ANomServeur, AHttps);
      return true;
    case gcpConfigQuorlane:
      AProxy = ProxyEffectif(ANomServeur, AHttps, FProxyHttpQuorlane, FProxyHttpsQuorlane,
                             FTabExceptionsProxiesQuorlane);
      return true;
    case gcpUrlConfig:
      // With no script URL there is nothing to evaluate, so the request goes direct.
      if (FUrlConfigProxies.empty()) return true;
      AUrlAutoProxy = FUrlConfigProxies;
      return false;
    default:
      return false;
  }
}

String TypeConfigClientsHttp::GetProxyEffectifConfigSysteme(StringView ANomServeur, bool AHttps) const {
  return ProxyEffectif(ANomServeur, AHttps, FProxyHttpSysteme, FProxyHttpsSysteme, FTabExceptionsProxiesSysteme);
}

TypeTabChaines TypeConfigClientsHttp::GetTabUrlTestPlusBuiltIn() const {
  TypeTabChaines tab;
  // The built-in URL comes first. The list is not deduplicated against it, so it appears twice if
  // the user has added it too.
  if (!FUrlTestBuiltIn.empty()) tab.push_back(FUrlTestBuiltIn);
  tab.insert(tab.end(), FTabUrlTest.begin(), FTabUrlTest.end());
  return tab;
}

// Exceptions are compared as whole texts, with no wildcard or suffix matching. The entry "<local>"
// covers names without a dot: "serveur" matches, "serveur.lan" does not.
bool ServeurDansExceptionsProxy(StringView AServeur, const TypeTabChaines& AExceptions) {
  for (const String& exception : AExceptions) {
    if (MemeTexte(exception, AServeur)) return true;
    if (MemeTexte(exception, u"<local>") && AServeur.find(u'.') == StringView::npos) return true;
  }
  return false;
}

// ---- The settings file ----

namespace {

constexpr char16_t kNoeudVersion1[] = u"Version1";
// Indexed by the numeric value of the kind, both when reading and when writing, so the order must
// follow that of the enumeration. These texts are stored in the settings: renaming one makes older
// settings read as gcpConfigSysteme.
constexpr const char16_t* kNomsGenres[] = {u"gcpConfigSysteme", u"gcpConfigQuorlane", u"gcpUrlConfig", u"gcpWpad"};

// The texts AXPath selects, within the bounds; ATroncature set past them.
TypeTabChaines LireTextes(const TNoeudDOM& ANoeud, StringView AXPath, bool& ATroncature) {
  TypeTabChaines textes;
  for (const TNoeudDOM& n : TXMLUtils::SelectionnerNoeuds(ANoeud, AXPath)) {
    // Reaching the bound stops the reading, while an overlong text is only skipped. Skipped texts
    // do not count towards the bound, since only kept ones are in textes.
    if (textes.size() == kNombreMaxEntreesListeConfigClientsHttp) {
      ATroncature = true;
      break;
    }
    String texte = TXMLUtils::ValeurXPath(n, u".");
    if (texte.size() > kLongueurMaxNomConfigClientsHttp) {
      ATroncature = true;
      continue;
    }
    textes.push_back(std::move(texte));
  }
  return textes;
}

// One text, empty past the bound.
String LireTexte(const TNoeudDOM& ANoeud, StringView AXPath, bool& ATroncature) {
  // An overlong text is dropped whole, as a shortened address would name something else.
  String texte = TXMLUtils::ValeurXPath(ANoeud, AXPath);
  if (texte.size() <= kLongueurMaxNomConfigClientsHttp) return texte;
  ATroncature = true;
  return String();
}

void EcrireListe(const TNoeudDOM& AParent, StringView ANom, StringView ANomFils, const TypeTabChaines& ATab) {
  // The list node is written even when ATab is empty.
  const TNoeudDOM liste = TXMLUtils::AjouterNoeudFils(AParent, ANom);
  for (const String& e : ATab) static_cast<void>(TXMLUtils::AjouterNoeudTexte(liste, ANomFils, e));
}

}  // namespace

// Loads the record from the Version1 node. Without that node the record stays untouched and
// ATroncature is not written, so the caller should initialise it.
void TypeConfigClientsHttp::LireXml(const TNoeudDOM& ARacine, bool* ATroncature) {
  const TNoeudDOM version = TXMLUtils::SelectionnerNoeud(ARacine, kNoeudVersion1);
  if (!version) return;
  bool troncature = false;
  // The known lists are replaced before the values in use are set, because those setters add their
  // values to the known lists. In the reverse order, these replacements would erase such
  // additions.
  static_cast<void>(SetTabProxiesConnus(LireTextes(version, u"ProxiesConnus/Proxy/text()", troncature)));
  static_cast<void>(
      SetTabExceptionsProxiesConnues(LireTextes(version, u"ExceptionsProxiesConnues/Exception/text()", troncature)));
  static_cast<void>(
      SetTabUrlConfigProxiesConnues(LireTextes(version, u"UrlConfigProxiesConnues/Url/text()", troncature)));
  // This node carries FAnciennesVersionsTLS, whatever its name says, and EcrireXml writes the same
  // field under it; the two must change together. When the node is missing, the current value is
  // kept.
  if (TXMLUtils::ExisteNoeud(version, u"UtiliserVersionsTLSDuSysteme/text()"))
    static_cast<void>(
        SetAnciennesVersionsTLS(ValeurXsdBoolean(TXMLUtils::ValeurXPath(version, u"UtiliserVersionsTLSDuSysteme/text()"))));
  // A kind named by none of the four reads as the system's.
  TypeGenreConfigProxyClientsHttp genre = gcpConfigSysteme;
  const String nomGenre = TXMLUtils::ValeurXPath(version, u"GenreConfigProxy/text()");
  for (std::size_t i = 0; i < std::size(kNomsGenres); ++i)
    if (nomGenre == kNomsGenres[i]) genre = static_cast<TypeGenreConfigProxyClientsHttp>(i);
  static_cast<void>(SetGenreConfigProxy(genre));
  static_cast<void>(SetProxyHttpQuorlane(LireTexte(version, u"ProxyHttpQuorlane/text()", troncature)));
  static_cast<void>(SetProxyHttpsQuorlane(LireTexte(version, u"ProxyHttpsQuorlane/text()", troncature)));
  static_cast<void>(SetUrlConfigProxies(LireTexte(version, u"UrlConfigProxies/text()", troncature)));
  static_cast<void>(SetTabExceptionsProxiesQuorlane(
      LireTextes(version, u"ExceptionsProxiesQuorlane/Exception/text()", troncature)));
  static_cast<void>(SetTabUrlTest(LireTextes(version, u"UrlTest/Url/text()", troncature)));

  // The stored credentials are replaced, not merged, and the revision grows even when both arrays
  // were already empty.
  FTabProxiesAvecInfoAuth.clear();
  FTabInfoAuth.clear();
  ++FRevision;
  std::size_t lues = 0;
  for (const TNoeudDOM& n : TXMLUtils::SelectionnerNoeuds(version, u"InfoAuthProxies/InfoAuthProxy")) {
    // Unlike LireTextes, this counts each entry visited, including those passed over below.
    if (lues == kNombreMaxEntreesListeConfigClientsHttp) {
      troncature = true;
      break;
    }
    ++lues;
    // An entry that lacks a part, or whose stored forms do not decode, is
    // passed over.
    const String proxy = String(Rogner(TXMLUtils::ValeurAttribut(n, u"Proxy")));
    if (proxy.empty() || proxy.size() > kLongueurMaxNomConfigClientsHttp ||
        !TXMLUtils::ExisteNoeud(n, u"Schema/text()") || !TXMLUtils::ExisteNoeud(n, u"Identifiant/text()") ||
        !TXMLUtils::ExisteNoeud(n, u"MotDePasse/text()"))
      continue;
    TypeInfoAuthHttp info;
    const String schema = TXMLUtils::ValeurXPath(n, u"Schema/text()");
    int32_t valeurSchema = 0;
    // A scheme that is not an integer raises out of LireXml, whereas an undecodable identifier or
    // password only skips its entry. What was read before the exception stays in the record.
    if (!TryChaineEnEntier(schema, valeurSchema))
      throw EConvertError(Format(TextesBibliotheque_RS_EntierIncorrect, schema));
    info.Schema = static_cast<uint32_t>(valeurSchema);
    try {
      info.Identifiant.SetValeurHexa(TXMLUtils::ValeurXPath(n, u"Identifiant/text()"));
      info.MotDePasse.SetValeurHexa(TXMLUtils::ValeurXPath(n, u"MotDePasse/text()"));
    } catch (const EConvertError&) {
      continue;
    }
    // Inserts at the sorted position, so the order in the document does not matter; if a proxy
    // appears twice, the later entry wins.
    SetInfoAuthProxy(proxy, info);
  }
  if (ATroncature != nullptr) *ATroncature = troncature;
}

// Replaces the Version1 node as a whole and leaves the other children of ARacine alone. The system
// proxies, the system exceptions, the user agent and FSansSupportTls1_3 are not written, so they
// do not survive a round trip through LireXml, except that system proxies and exceptions may
// remain in the known lists.
void TypeConfigClientsHttp::EcrireXml(const TNoeudDOM& ARacine) const {
  const TNoeudDOM ancienne = TXMLUtils::SelectionnerNoeud(ARacine, kNoeudVersion1);
  if (ancienne) TXMLUtils::SupprimerNoeud(ancienne);
  const TNoeudDOM version = TXMLUtils::AjouterNoeudFils(ARacine, kNoeudVersion1);
  static_cast<void>(TXMLUtils::AjouterNoeudBool(version, u"UtiliserVersionsTLSDuSysteme", FAnciennesVersionsTLS));
  const auto rang = static_cast<std::size_t>(FGenreConfigProxy);
  // A kind outside the table is written as the first name, in line with the fallback in LireXml.
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(version, u"GenreConfigProxy",
                                                 kNomsGenres[rang < std::size(kNomsGenres) ? rang : 0]));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(version, u"ProxyHttpQuorlane", FProxyHttpQuorlane));
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(version, u"ProxyHttpsQuorlane", FProxyHttpsQuorlane));
  EcrireListe(version, u"ExceptionsProxiesQuorlane", u"Exception", FTabExceptionsProxiesQuorlane);
  static_cast<void>(TXMLUtils::AjouterNoeudTexte(version, u"UrlConfigProxies", FUrlConfigProxies));
  EcrireListe(version, u"ProxiesConnus", u"Proxy", FTabProxiesConnus);
  EcrireListe(version, u"ExceptionsProxiesConnues", u"Exception", FTabExceptionsProxiesConnues);
  EcrireListe(version, u"UrlConfigProxiesConnues", u"Url", FTabUrlConfigProxiesConnues);
  EcrireListe(version, u"UrlTest", u"Url", FTabUrlTest);
  const TNoeudDOM infos = TXMLUtils::AjouterNoeudFils(version, u"InfoAuthProxies");
  // Stops at the shorter array, so that no index goes out of range in either.
  for (std::size_t i = 0; i < FTabProxiesAvecInfoAuth.size() && i < FTabInfoAuth.size(); ++i) {
    const TNoeudDOM info = TXMLUtils::AjouterNoeudFils(infos, u"InfoAuthProxy");
    TXMLUtils::AffecterAttribut(info, u"Proxy", FTabProxiesAvecInfoAuth[i]);
    static_cast<void>(TXMLUtils::AjouterNoeudCard(info, u"Schema", FTabInfoAuth[i].Schema));
    // GetValeurHexa is the counterpart of the SetValeurHexa call in LireXml; the form written here
    // must stay readable there, or the entry is passed over.
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(info, u"Identifiant", FTabInfoAuth[i].Identifiant.GetValeurHexa()));
    static_cast<void>(TXMLUtils::AjouterNoeudTexte(info, u"MotDePasse", FTabInfoAuth[i].MotDePasse.GetValeurHexa()));
  }
}

}  // namespace ql
