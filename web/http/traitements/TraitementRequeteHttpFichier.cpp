/*
 * Answers a request with a file's content, its 404 or its 304. EnvoyerFichier drives the exchange:
 * it asks the virtual OuvrirFichier for an open file, its date and its name, lets ModifieDepuis
 * compare that date with the client's, then fills in the headers through further overridable
 * steps. OuvrirFichierDisque does the opening for handlers whose files are on disk. No state is
 * kept here between requests; what the steps share passes through the exchange and the two output
 * arguments.
 */
#include "web/http/traitements/TraitementRequeteHttpFichier.h"

#include <algorithm>
#include <memory>
#include <new>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Exception.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/MIME.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/fichiers/Descripteur.h"
#include "platform/fichiers/Fichier.h"
#include "platform/fichiers/SurveillanceFichiers.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

namespace {

// A local date to the second, as HTTP dates are written (through the
// nearest millisecond, so that a date read from a header stays on its
// second).
int64_t SecondesFichierHttp(TDateTime ADate) {
  const int64_t ms = DateTimeEnHorodatageUtcMs(ADate, false);
  // Rounds down on both sides of 1970, where plain division would round negatives towards zero:
  // -1500 ms gives -(2499 / 1000) = -2, and -1000 ms gives -1.
  return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

bool TTraitementRequeteHttpFichier::ModifieDepuis(TEchangeConnexionHttp& AEchange, TDateTime ADateFichier) {
  const String entete(Rogner(AEchange.GetEnteteRequete(kEnteteHttpIfModifiedSince)));
  if (entete.empty()) return true;
  int64_t secondesClient = 0;
  try {
    secondesClient = SecondesFichierHttp(TUtilitaireConnexionHttp::RFC1123_StrToDate(entete));
  } catch (const std::bad_alloc&) {
    // Rethrown because the next handler would also catch it and take a lack of memory for an
    // unreadable date.
    throw;
  } catch (const std::exception&) {
    return true;
  }
  // Equal seconds count as unmodified: a file written at 10:00:05.700 is not later than a header
  // saying 10:00:05.
  return SecondesFichierHttp(ADateFichier) > secondesClient;
}

String TTraitementRequeteHttpFichier::TypeMimeExtension(StringView AExtension) {
  return TTypesMIMECourants::StrMIMEPourLExtension(AExtension);
}

void TTraitementRequeteHttpFichier::AffecterTypeContenu(TEchangeConnexionHttp& AEchange, StringView ATypeMime) {
  AEchange.SetTypeContenu(ATypeMime);
}

void TTraitementRequeteHttpFichier::TerminerEnvoi(TEchangeConnexionHttp&) {}

// Returning nothing makes EnvoyerFichier answer 404 until a derived handler overrides this.
std::optional<TFichierReponseHttp> TTraitementRequeteHttpFichier::OuvrirFichier(TEchangeConnexionHttp&,
                                                                                TDateTime& ADateFichier,
                                                                                String& ANomFichier) {
  ADateFichier = 0;
  ANomFichier.clear();
  return std::nullopt;
}

void TTraitementRequeteHttpFichier::ReponseCachable(TEchangeConnexionHttp& AEchange, const String&) {
  AEchange.InterdireMiseEnCache();
}

String TTraitementRequeteHttpFichier::ContentDispositionPieceJointe(StringView ANomFichier) {
  String valeur = u"attachment; filename=\"";
  for (const char octet : StringVersUtf8(TPath::NomDe(ANomFichier))) {
    const auto c = static_cast<unsigned char>(octet);
    valeur += (c < 0x20 || c >= 0x7F || c == '"') ? u'?' : static_cast<char16_t>(c);
  }
  return valeur + u"\"";
}

void TTraitementRequeteHttpFichier::EnvoyerFichier(TEchangeConnexionHttp& AEchange) {
  AEchange.SetCharset(u"");
  // A status or body set earlier is left as it stands.
  if (AEchange.GetStatut() == 200 && !AEchange.AFluxReponse() && AEchange.GetReponse().empty()) {
    TDateTime date = 0;
    String nom;
    // Opened before the date test, which needs the date set here; on a 304 the opened file is
    // simply dropped.
    std::optional<TFichierReponseHttp> contenu = OuvrirFichier(AEchange, date, nom);
    if (!contenu) {
      AEchange.RepondreNonTrouve();
    } else if (ModifieDepuis(AEchange, date)) {
      AEchange.SetFichierFluxReponse(std::move(*contenu));
      String extension = TPath::ExtensionDe(nom);
      // Removes the leading dot, which TypeMimeExtension does not expect.
      if (!extension.empty()) extension.erase(0, 1);
      if (extension.size() > kLongueurMaxExtensionFichierHttp) extension.resize(kLongueurMaxExtensionFichierHttp);
      AffecterTypeContenu(AEchange, TypeMimeExtension(extension));
      AEchange.SetDerniereModification(date);
      if (AEchange.GetChemin().ends_with(u'/')) {
        AEchange.SetEnteteReponseEtendue(erhContentDisposition, ContentDispositionPieceJointe(nom));
      }
      ReponseCachable(AEchange, nom);
    } else {
      AEchange.RepondreNonModifie();
    }
  }
  TerminerEnvoi(AEchange);
}

std::optional<TFichierReponseHttp> TTraitementRequeteHttpFichier::OuvrirFichierDisque(StringView AChemin,
                                                                                      TDateTime& ADateFichier,
                                                                                      String& ANomFichier) {
  const String chemin(AChemin);
  const std::string cheminNatif = StringVersUtf8(chemin);
  // Read before the opening: a write in between leaves an older date on newer bytes, so the client
  // fetches again later instead of keeping stale content on a 304.
  const std::optional<uint64_t> derniereEcriture = platform::DateDerniereEcritureFichier(cheminNatif);
  if (!derniereEcriture) return std::nullopt;
  TFichierReponseHttp fichier;
  try {
    fichier.Fichier =
        std::make_shared<platform::TFichier>(platform::OuvrirFichierOrdinaireLecture(cheminNatif), cheminNatif);
    // A negative size becomes 0, since the unsigned conversion would turn -1 into a huge length.
    fichier.Taille = static_cast<uint64_t>(std::max<int64_t>(0, fichier.Fichier->Taille()));
  } catch (const platform::ErreurPlateforme&) {
    return std::nullopt;
  }
  // The outputs are set only on success; after a failure they keep the caller's values.
  ADateFichier = HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(*derniereEcriture), false);
  ANomFichier = chemin;
  return fichier;
}

String TTraitementRequeteHttpFichier::CheminDepuisUrl(const TEchangeConnexionHttp& AEchange) {
  return DecoderUrl(RemplacerTout(AEchange.GetUrlRelative(), u"\\", u"/"));
}

}  // namespace ql
