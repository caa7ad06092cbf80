/*
 * Answers browser requests for the web client's files: the URL becomes a key of the project
 * container, and the bytes found go out with their type, cache and validation headers. One handler
 * reads the files of a numbered space; the other reads program resources and remembers their bytes
 * and digest. Both lean on a common base for URL decoding, the conditional-request test and the
 * program's date, read once at construction. In both, the lookup comes before the conditional
 * test, which needs the tag found there, and the body is set only once that test has called for a
 * whole answer.
 */
#include "web/http/fichiers/TraitementRequeteFichierHttp.h"

#include <array>
#include <new>
#include <optional>
#include <string>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/application/Type_OptionsCommunProduits.h"
#include "framework/base/Comparaisons.h"
#include "framework/base/Exception.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/chiffrement/Md5.h"
#include "platform/fichiers/SurveillanceFichiers.h"
#include "platform/systeme/Processus.h"
#include "platform/texte/MappageTexte.h"
#include "web/ConteneurProjetsHttp.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

namespace {

// The last write of the program's executable, to the second (local time);
// 0 when it cannot be read.
TDateTime DateProgrammeFichierHttp() {
  try {
    const std::optional<uint64_t> ecriture = platform::DateDerniereEcritureFichier(platform::CheminExecutable());
    if (!ecriture) return 0;
    const int64_t ms = FileTimeEnHorodatageUtcMs(*ecriture);
    // The milliseconds are dropped because HTTP dates stop at the second: with 5750 ms kept, the
    // program would look newer than the 5000 ms a browser sends back. Here 5750 - 750 gives 5000.
    return HorodatageUtcMsEnDateTime(ms - ms % 1000, false);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, so that a lack of memory is not taken for an
    // unreadable date.
    throw;
  } catch (const std::exception&) {
    return 0;
  }
}

bool ExtensionDansListeFichierHttp(StringView AExtension, std::span<const StringView> AListe) {
  for (const StringView extension : AListe)
    if (extension == AExtension) return true;
  return false;
}

// The option is asked for at each call and not copied here, so the handlers follow its current
// value.
bool LectureRessourceFichierHttp() { return OptionsCommunProduitsFichiersInternet().ActiverLectureRessource; }

// The header wants the tag in quotes, while the handlers keep it bare so that EstModifie can look
// for it inside If-None-Match.
String ETagEntreGuillemetsHttp(StringView AETag) { return u"\"" + String(AETag) + u"\""; }

}  // namespace

TTraitementRequeteFichierHttp::TTraitementRequeteFichierHttp() : FDateApplication(DateProgrammeFichierHttp()) {
  SetPublic(true);
}

// Traced on "/E_2_C_15_L_fr/js/app.js": the separators become "\", the first segment is
// "E_2_C_15_L_fr", and the result is space 2, suffix "15" and path "js\app.js". Without such a
// segment, the space stays 0 and the suffix "0".
TypeUrlRessourceHttp TTraitementRequeteFichierHttp::DecoderUrlRessource(StringView AUrl) {
  TypeUrlRessourceHttp resultat;
  resultat.Chemin = RemplacerTout(AUrl, u"/", u"\\");
  String reste = resultat.Chemin;
  String avant;
  // Takes off the empty element in front of the leading separator. The URL is therefore expected
  // to begin with one; otherwise its first real segment would be dropped here and no space
  // recognised.
  ExtrairePremierElement(avant, reste, u'\\');
  String segment;
  ExtrairePremierElement(segment, reste, u'\\');
  if (!segment.starts_with(u"E_")) {
    if (resultat.Chemin.starts_with(u'\\')) resultat.Chemin.erase(0, 1);
    return resultat;
  }
  // The language is cut before the suffix is read, because it stands last: in the other order
  // "E_2_C_15_L_fr" would give the suffix "15_L_fr".
  if (const size_t langue = segment.find(u"_L_"); langue != String::npos) segment.resize(langue);
  if (const size_t suffixe = segment.find(u"_C_"); suffixe != String::npos) {
    resultat.Suffixe = segment.substr(suffixe + 3);
    segment.resize(suffixe);
  }
  segment.erase(0, 2);
  int32_t numero = 0;
  // Space and path change together, once the number has been read; by then "reste" holds what
  // follows the first segment.
  if (TryChaineEnEntier(segment, numero) && numero >= 0) {
    resultat.NumeroEspace = static_cast<uint8_t>(numero);
    resultat.Chemin = reste;
  }
  return resultat;
}

// A tag that differs is enough to send the whole answer, but a tag that matches settles nothing by
// itself: the date test at the end then decides.
bool TTraitementRequeteFichierHttp::EstModifie(TEchangeConnexionHttp& AEchange, StringView AETag) {
  if (!LectureRessourceFichierHttp()) return true;
  if (!AETag.empty()) {
    const String ifNoneMatch(Rogner(AEchange.GetEnteteRequete(kEnteteHttpIfNoneMatch)));
    // A search rather than an equality, since the header may list several quoted tags: "A1", "B2"
    // contains B2. Both sides are put in upper case so that the case of the hexadecimal digits
    // does not count.
    if (!ifNoneMatch.empty() &&
        platform::MajusculesInvariantes(ifNoneMatch).find(platform::MajusculesInvariantes(AETag)) == String::npos) {
      return true;
    }
  }
  return ModifieDepuis(AEchange, FDateApplication);
}

void TTraitementRequeteFichierHttp::ReponseCachable(TEchangeConnexionHttp& AEchange, const String& ANomFichier) {
  if (LectureRessourceFichierHttp() && EstExtensionLongueDuree(ExtensionChemin(ANomFichier))) {
    DureeCache(AEchange, kJoursCacheFichierLongueDureeHttp);
  } else {
    AEchange.InterdireMiseEnCache();
  }
}

// Expires counts from the program's date, not from the request, so it is the same for every
// request: a program written on day 100 with 30 days of cache gives day 130. A TDateTime counts in
// days, hence the plain addition.
void TTraitementRequeteFichierHttp::DureeCache(TEchangeConnexionHttp& AEchange, int32_t AJours) const {
  AEchange.AutoriserMiseEnCache(AJours);
  AEchange.SetExpiration(FDateApplication + AJours);
}

bool TTraitementRequeteFichierHttp::EstExtensionLongueDuree(StringView AExtension) {
  static constexpr std::array<StringView, 6> kExtensions = {u".js", u".css", u".woff", u".woff2", u".ttf", u".eot"};
  return ExtensionDansListeFichierHttp(AExtension, kExtensions);
}

bool TTraitementRequeteFichierHttp::EstExtensionImage(StringView AExtension) {
  static constexpr std::array<StringView, 5> kExtensions = {u".png", u".jpg", u".jpeg", u".svg", u".gif"};
  return ExtensionDansListeFichierHttp(AExtension, kExtensions);
}

// Both separators are brought to one form first, so "js\app.js" and "js/app.js" both give ".js".
String TTraitementRequeteFichierHttp::ExtensionChemin(StringView AChemin) {
  return TPath::ExtensionDe(RemplacerTout(AChemin, u"\\", u"/"));
}

// ---- Published files ----

TTraitementRequeteFichierHttpPublie::TTraitementRequeteFichierHttpPublie(TConteneurProjetsHttp* AConteneurProjetsHttp)
    : FConteneurProjetsHttp(AConteneurProjetsHttp) {}

// The base's check comes first, and its refusal is returned untouched. Nothing decoded here is
// kept: ComposerReponse decodes the URL and asks the container again.
bool TTraitementRequeteFichierHttpPublie::Verifier(TEchangeConnexionHttp& AEchange) {
  if (!TTraitementRequeteFichierHttp::Verifier(AEchange)) return false;
  const TypeUrlRessourceHttp url = DecoderUrlRessource(CheminDepuisUrl(AEchange));
  if (FConteneurProjetsHttp && FConteneurProjetsHttp->ExisteFichierDUrl(url.NumeroEspace, url.Chemin)) return true;
  AEchange.RepondreNonTrouve();
  return false;
}

void TTraitementRequeteFichierHttpPublie::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  AEchange.SetCharset(u"");
  const TypeUrlRessourceHttp url = DecoderUrlRessource(CheminDepuisUrl(AEchange));
  AEchange.GetSuiviConnexion().NomAppel = url.Chemin;
  String etag;
  // This lookup also fills the tag that EstModifie compares; a tag left empty leaves the decision
  // to the date.
  const bool existe =
      FConteneurProjetsHttp && FConteneurProjetsHttp->ExisteFichierDUrl(url.NumeroEspace, url.Chemin, etag);
  if (!EstModifie(AEchange, etag)) {
    AEchange.RepondreNonModifie();
    return;
  }
  // A null stream, whether the file is unknown or the container returns none, ends in the same 404
  // below.
  const std::unique_ptr<TStream> fichier =
      existe ? FConteneurProjetsHttp->GetStreamDUrl(url.NumeroEspace, url.Chemin) : nullptr;
  if (!fichier) {
    AEchange.RepondreNonTrouve();
    return;
  }
  std::vector<uint8_t> octets(static_cast<size_t>(fichier->GetSize()));
  fichier->SetPosition(0);
  fichier->ReadBuffer(octets.data(), static_cast<int64_t>(octets.size()));
  AEchange.SetFluxReponse(std::move(octets));
  const String extension = ExtensionChemin(url.Chemin);
  // The empty case is set apart because substr(1) throws on an empty string. The dot goes, and an
  // overlong extension is cut before the MIME type is looked up.
  String extensionSansPoint = extension.empty() ? String() : extension.substr(1);
  if (extensionSansPoint.size() > kLongueurMaxExtensionFichierHttp)
    extensionSansPoint.resize(kLongueurMaxExtensionFichierHttp);
  AEchange.SetTypeContenu(TypeMimeExtension(extensionSansPoint));
  AEchange.SetDerniereModification(GetDateApplication());
  if (!LectureRessourceFichierHttp()) {
    AEchange.InterdireMiseEnCache();
    AEchange.SetExpiration(GetDateApplication() + kJoursCacheFichierLongueDureeHttp);
  } else if (EstExtensionImage(extension)) {
    DureeCache(AEchange, kJoursCacheImageHttp);
    // Images alone carry the tag here; a browser has none to send back for the other files, which
    // are then checked by date.
    if (!etag.empty()) AEchange.SetEnteteReponse(kEnteteHttpETag, ETagEntreGuillemetsHttp(etag));
  } else {
    DureeCache(AEchange, kJoursCacheFichierLongueDureeHttp);
  }
  // The case is ignored here, so a ".JS" file gets the charset too.
  if (EnMinuscules(extension) == u".js") AEchange.SetCharset(u"UTF-8");
  // The body may differ with the encodings the browser accepts, so a shared cache must not serve
  // one browser's form to another.
  AEchange.SetEnteteReponse(kEnteteHttpVary, u"Accept-Encoding");
}

// ---- Resource files ----

bool TFiltreRequeteFichiersDll::EstConcernePar(TEchangeConnexionHttp&, const String& AUrlRelative) {
  static constexpr StringView kPrefixe = u"/FichiersRessource/";
  return AUrlRelative.size() >= kPrefixe.size() && MemeTexte(StringView(AUrlRelative).substr(0, kPrefixe.size()), kPrefixe);
}

TTraitementRequeteFichiersDll::TTraitementRequeteFichiersDll(TConteneurProjetsHttp* AConteneurProjetsHttp)
    : FConteneurProjetsHttp(AConteneurProjetsHttp) {}

// An exception from the path, the container or the digest becomes a 404 here, so
// ComposerReponseRessource needs no handling of its own. A lack of memory is passed on instead of
// looking like a missing file.
void TTraitementRequeteFichiersDll::ComposerReponse(TEchangeConnexionHttp& AEchange) {
  try {
    ComposerReponseRessource(AEchange);
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    AEchange.RepondreNonTrouve();
  }
}

void TTraitementRequeteFichiersDll::ComposerReponseRessource(TEchangeConnexionHttp& AEchange) {
  if (!FConteneurProjetsHttp) {
    AEchange.RepondreNonTrouve();
    return;
  }
  AEchange.SetCharset(u"");
  // "." and ".." resolved on the "/" form, then the container's "\" form.
  String chemin = RemplacerTout(TUtilitaireConnexionHttp::AbsolutisePath(CheminDepuisUrl(AEchange)), u"/", u"\\");
  if (chemin.starts_with(u'\\')) chemin.erase(0, 1);
  // The container names the resource: the cache is keyed by that name, never
  // by the request's spelling.
  const std::optional<TFichierRessourceHttp> fichier = FConteneurProjetsHttp->GetStreamDUrl(chemin);
  if (!fichier) {
    AEchange.RepondreNonTrouve();
    return;
  }
  auto trouve = FCacheImages.find(fichier->NomRessource);
  if (trouve == FCacheImages.end()) {
    // Computed at the first request for a resource and reused afterwards, so the bytes behind a
    // name must not change during the handler's life, or the tag would no longer match them.
    const std::string md5 = platform::EmpreinteMd5Hexa(std::string_view(
        reinterpret_cast<const char*>(fichier->Octets.data()), fichier->Octets.size()));
    // The entry holds a view of the bytes, not a copy, so they have to outlive the map.
    trouve = FCacheImages.emplace(fichier->NomRessource, TRessourceEnCache{fichier->Octets, String(md5.begin(), md5.end())})
                 .first;
  }
  const TRessourceEnCache& ressource = trouve->second;
  if (!EstModifie(AEchange, ressource.ETag)) {
    // A 304 carries no body, so the response stream is let go first.
    AEchange.LibererFluxReponse();
    AEchange.RepondreNonModifie();
    return;
  }
  // The response needs a vector of its own: the cached view is copied for each whole answer and
  // stays usable for the next.
  AEchange.SetFluxReponse(std::vector<uint8_t>(ressource.Octets.begin(), ressource.Octets.end()));
  // Taken from the requested path rather than the resource's name, and lower-cased so that ".PNG"
  // gives "png".
  String extension = EnMinuscules(ExtensionChemin(chemin));
  if (!extension.empty()) extension.erase(0, 1);
  if (extension.size() > kLongueurMaxExtensionFichierHttp) extension.resize(kLongueurMaxExtensionFichierHttp);
  AffecterTypeContenu(AEchange, TypeMimeExtension(extension));
  AEchange.SetEnteteReponse(kEnteteHttpETag, ETagEntreGuillemetsHttp(ressource.ETag));
  AEchange.SetDerniereModification(GetDateApplication());
  if (LectureRessourceFichierHttp()) {
    AEchange.AutoriserMiseEnCache(kJoursCacheImageHttp);
  } else {
    AEchange.InterdireMiseEnCache();
  }
  AEchange.SetExpiration(GetDateApplication() + kJoursCacheImageHttp);
  AEchange.SetEnteteReponse(kEnteteHttpVary, u"Accept-Encoding");
}

}  // namespace ql
