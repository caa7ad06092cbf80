#include "web/http/traitements/TraitementRequeteHttpFichier.h"

#include <new>

#include "comm/http/UtilitaireConnexionHttp.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/internet/CodageUrl.h"
#include "framework/internet/MIME.h"
#include "framework/systeme/QLPath.h"
#include "framework/texte/Chaine.h"
#include "framework/valeurs/Horodatage.h"
#include "platform/fichiers/SurveillanceFichiers.h"
#include "web/http/EchangeServeurHttp.h"

namespace ql {

namespace {

// A local date to the second, as HTTP dates are written (through the
// nearest millisecond, so that a date read from a header stays on its
// second).
int64_t SecondesFichierHttp(TDateTime ADate) {
  const int64_t ms = DateTimeEnHorodatageUtcMs(ADate, false);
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
    throw;
  } catch (const std::exception&) {
    return true;
  }
  return SecondesFichierHttp(ADateFichier) > secondesClient;
}

String TTraitementRequeteHttpFichier::TypeMimeExtension(StringView AExtension) {
  return TTypesMIMECourants::StrMIMEPourLExtension(AExtension);
}

void TTraitementRequeteHttpFichier::AffecterTypeContenu(TEchangeConnexionHttp& AEchange, StringView ATypeMime) {
  AEchange.SetTypeContenu(ATypeMime);
}

void TTraitementRequeteHttpFichier::TerminerEnvoi(TEchangeConnexionHttp&) {}

std::optional<std::vector<uint8_t>> TTraitementRequeteHttpFichier::OuvrirFichier(TEchangeConnexionHttp&,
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
  if (AEchange.GetStatut() == 200 && !AEchange.AFluxReponse() && AEchange.GetReponse().empty()) {
    TDateTime date = 0;
    String nom;
    std::optional<std::vector<uint8_t>> contenu = OuvrirFichier(AEchange, date, nom);
    if (!contenu) {
      AEchange.RepondreNonTrouve();
    } else if (ModifieDepuis(AEchange, date)) {
      AEchange.SetFluxReponse(std::move(*contenu));
      String extension = TPath::ExtensionDe(nom);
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

std::optional<std::vector<uint8_t>> TTraitementRequeteHttpFichier::OuvrirFichierDisque(StringView AChemin,
                                                                                       TDateTime& ADateFichier,
                                                                                       String& ANomFichier) {
  const String chemin(AChemin);
  const std::optional<uint64_t> derniereEcriture = platform::DateDerniereEcritureFichier(StringVersUtf8(chemin));
  if (!derniereEcriture) return std::nullopt;
  std::vector<uint8_t> octets;
  try {
    TFileStream flux(chemin, fmOpenRead | fmShareDenyNone);
    const int64_t taille = flux.GetSize();
    octets.resize(static_cast<std::size_t>(taille));
    octets.resize(static_cast<std::size_t>(flux.Read(octets.data(), taille)));
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception&) {
    return std::nullopt;
  }
  ADateFichier = HorodatageUtcMsEnDateTime(FileTimeEnHorodatageUtcMs(*derniereEcriture), false);
  ANomFichier = chemin;
  return octets;
}

String TTraitementRequeteHttpFichier::CheminDepuisUrl(const TEchangeConnexionHttp& AEchange) {
  return DecoderUrl(RemplacerTout(AEchange.GetUrlRelative(), u"\\", u"/"));
}

}  // namespace ql
