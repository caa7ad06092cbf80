/*
 * Keeps registered files up to date from their download addresses and tells subscribers how each
 * download ended. Registration picks the copy to use by date and asks for a download when neither
 * copy exists; other requests come from the daily task, from a forced download or from an address
 * added while no copy is in use. The requests go to the download service FService, whose results
 * return through a callback into TraiterResultat. That method looks the file up again by GUID,
 * compares contents, puts the new copy in place and notifies. The file table and the subscriber
 * list are unlocked state, so the methods that touch them check that they run on one sequence.
 */
#include "controller/miseajour/GestionnaireMiseAJourFichiers.h"

#include <algorithm>
#include <utility>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TirageAleatoire.h"
#include "framework/systeme/QLFile.h"
#include "framework/systeme/QLPath.h"
#include "framework/systeme/Type_OptionsLibrairies.h"
#include "framework/texte/Chaine.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "platform/fichiers/Fichier.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// The shipped at-rest key and initialisation vector, in the hexadecimal
// storage form of their obfuscated bytes.
constexpr char16_t kCleFichiersMisAJourLivree[] =
    u"A73DBE6B609DA02F4A6FADDA977A61B9F8D8FC7BCF272486844D6063EFCB7490F5B817E95C4A1DDB57001362DDCE4ADAB97674CE"
    u"00000000";
constexpr char16_t kVecteurFichiersMisAJourLivre[] =
    u"CDD5C83417671D73970EB18BA71FA0C3E43A5AAAC4B8F3D6F1AD0CD901A7A7713E08321A00000000";

// AES-256 takes a 32-byte key, and CBC an initialisation vector of one 16-byte block.
// DecoderValeurFichiersMisAJour refuses any other decoded size, so a malformed option stops with
// an error before it reaches the cipher.
constexpr size_t kTailleCleFichiersMisAJour = 32;
constexpr size_t kTailleVecteurFichiersMisAJour = 16;
// The daily task's first run falls within this many minutes (at least 1).
constexpr uint32_t kDelaiMaxPremiereMiseAJourMinutes = 180;
// Room for the padding of an encrypted copy beyond the body cap.
constexpr int64_t kMargeCopieChiffree = 16;

// Turns one stored value into its bytes. An empty option selects the shipped value, and both
// follow the same decoding path, so an option must be written in the same storage form as the
// shipped constant.
std::vector<uint8_t> DecoderValeurFichiersMisAJour(const String& AReglage, StringView ALivree, size_t ATaille) {
  TypeValeurOffusquee valeur;
  valeur.SetValeurHexa(AReglage.empty() ? ALivree : StringView(AReglage));
  std::vector<uint8_t> octets = DesoffusquerOctets(valeur.ValeurOffusquee);
  if (octets.size() != ATaille) {
    // The bytes of a value of the wrong size are wiped before the error is raised, since they may
    // still be part of a key.
    EffacerOctets(octets);
    throw Exception(ChargerChaineRessource(ValeursOffusquees_RS_ErreurDesoffuscation));
  }
  return octets;
}

// http or https, a server named, within the length bound.
bool EstUrlTelechargementPermise(StringView AUrl) {
  // The bound is inclusive: an address of exactly kLongueurMaxUrl characters passes.
  if (AUrl.empty() || AUrl.size() > kLongueurMaxUrl) return false;
  const String minuscules = EnMinuscules(AUrl);
  for (StringView schema : {StringView(u"http://"), StringView(u"https://")})
    if (minuscules.size() > schema.size() && StringView(minuscules).substr(0, schema.size()) == schema) return true;
  return false;
}

// Reads a whole copy into memory. The size is compared with ATailleMax before the buffer is
// allocated, so an oversized file costs no memory and raises an error that gives its name without
// its folder.
std::vector<uint8_t> LireCopieMiseAJour(const String& AChemin, int64_t ATailleMax) {
  return AppelerPlateforme([&] {
    platform::TFichier fichier(StringVersUtf8(AChemin), platform::TAccesFichier::Lecture,
                               platform::TCreationFichier::OuvrirExistant, platform::TPartageFichier::Aucun);
    const int64_t taille = fichier.Taille();
    if (taille > ATailleMax)
      throw Exception(Format(GestionnaireMiseAJourFichiers_RS_FichierTropVolumineux, TPath::NomDe(AChemin)));
    std::vector<uint8_t> octets(static_cast<size_t>(taille));
    // The buffer is cut to the count really read. After a short read, the zero bytes left at the
    // end would otherwise be taken for encrypted data.
    octets.resize(static_cast<size_t>(fichier.Lire(octets.data(), taille)));
    return octets;
  });
}

}  // namespace

std::vector<uint8_t> CleFichiersMisAJour() {
  return DecoderValeurFichiersMisAJour(OptionsLibrairies().certificatsressources.CleFichiersMisAJour,
                                       kCleFichiersMisAJourLivree, kTailleCleFichiersMisAJour);
}

std::vector<uint8_t> VecteurFichiersMisAJour() {
  return DecoderValeurFichiersMisAJour(OptionsLibrairies().certificatsressources.VecteurFichiersMisAJour,
                                       kVecteurFichiersMisAJourLivre, kTailleVecteurFichiersMisAJour);
}

// ---- TInformationsFichierAMettreAJour ----

TypeReglagesMiseAJourFichiers ReglagesMiseAJourMetadata() {
  TypeReglagesMiseAJourFichiers reglages;
  reglages.Limites.ControlerAdresses = true;
  reglages.Limites.TailleMaxCorps = std::size_t{1} << 20;
  reglages.Limites.DelaiTotalMs = 60000;
  return reglages;
}

// Returns one address and moves the rotation on, wrapping at the end: with three addresses,
// position 2 gives the third and leaves position 0. A position outside the pool gives an empty
// string and stays where it is, so whoever replaces the pool must also reset the position.
String TInformationsFichierAMettreAJour::UrlSuivante() {
  if (FPositionRotation < 0 || static_cast<size_t>(FPositionRotation) >= FPoolUrlTelechargement.size()) return {};
  String url = FPoolUrlTelechargement[static_cast<size_t>(FPositionRotation)];
  FPositionRotation = static_cast<size_t>(FPositionRotation) + 1 < FPoolUrlTelechargement.size()
                          ? FPositionRotation + 1
                          : 0;
  return url;
}

// ---- TTacheMiseAJourFichiers ----

TTacheMiseAJourFichiers::TTacheMiseAJourFichiers(TGestionnaireMiseAJourFichiers* AGestionnaire,
                                                 uint32_t ADelaiMinutes, std::function<TDateTime()> AHorloge)
    : TTachePlanifiee(false, dsiIdle, std::move(AHorloge)), FGestionnaire(AGestionnaire) {
  SetPeriode(1.0);
  // A TDateTime counts days, so minutes are divided by 1440: 180 minutes give 0.125 of a day. The
  // period of 1.0 is likewise one day. Activation comes last, once both are set.
  SetDateReference(Maintenant() + static_cast<TDateTime>(ADelaiMinutes) / (24.0 * 60));
  SetActif(true);
}

void TTacheMiseAJourFichiers::ExecuterTache() {
  if (FGestionnaire) FGestionnaire->RedemanderTousLesFichiers();
}

// ---- TGestionnaireMiseAJourFichiers ----

TGestionnaireMiseAJourFichiers::TGestionnaireMiseAJourFichiers(IPtr<ISessionsClientsHttp> ASessionsHttp,
                                                               IPtr<IAdminJournalEvenement> AJournal,
                                                               TypeReglagesMiseAJourFichiers AReglages)
    : TImplemente(true), FJournal(std::move(AJournal)), FReglages(std::move(AReglages)) {
  std::vector<uint8_t> cle = CleFichiersMisAJour();
  std::vector<uint8_t> vecteur = VecteurFichiersMisAJour();
  // The cipher is built before the key and vector are moved into the service. In the reverse order
  // it would receive emptied vectors.
  FChiffreur = CreerChiffreurAES(cle, vecteur);
  FService = Creer<TServiceQuorlaneMiseAJourFichiers>(std::move(ASessionsHttp), std::move(cle), std::move(vecteur),
                                                      FReglages.Limites);
  // The lambda holds a bare pointer to the manager. Binding it to FJeton lets the destructor cut
  // it off by revoking the token.
  FService->SetCallbackResultats(
      FJeton.Lier([this](std::vector<TypeResultatTelechargement>& AResultats) { TraiterResultats(AResultats); }));
  // Once the idle services are stopped for good (the program ends), the
  // worker still runs and its results wait for a step asked directly.
  if (TServicesApplication::GetArretEnCours(dsiIdle)) FService->SetActif(true);
  else TServicesApplication::Ajouter(FService, dsiIdle, psiIndifferent, true);
  // Tirer gives 0 to 179 here, so adding 1 yields a delay of 1 to 180 minutes.
  FTache = Creer<TTacheMiseAJourFichiers>(this, 1 + Tirer(kDelaiMaxPremiereMiseAJourMinutes), FReglages.Horloge);
}

TGestionnaireMiseAJourFichiers::~TGestionnaireMiseAJourFichiers() {
  // The token is revoked first, so that results still on their way cannot enter a manager being
  // destroyed. The task is then stopped and detached, because it holds a bare pointer to the
  // manager and others may still hold the task. The files are forgotten last, once the service is
  // stopped.
  FJeton.Revoquer();
  FTache->SetActif(false);
  FTache->Detacher();
  FService->SetCallbackResultats({});
  TServicesApplication::Enlever(FService);
  FService->SetActif(false);
  FFichiers.clear();
}

// Draws an index in [0, ANombre). Zero is answered apart because the modulo would divide by zero;
// this is the case of an empty pool. The modulo also keeps a supplied generator in range: 7 drawn
// for 3 becomes 1.
uint32_t TGestionnaireMiseAJourFichiers::Tirer(uint32_t ANombre) const {
  if (ANombre == 0) return 0;
  return FReglages.Tirage ? FReglages.Tirage(ANombre) % ANombre : TirerIndiceAleatoire(ANombre);
}

// Checks a whole pool and raises at the first fault: 32 addresses pass, 33 do not. Callers run it
// before they change anything. The refused address is cut to 200 characters in the message, as it
// may be of any length.
void TGestionnaireMiseAJourFichiers::VerifierPool(StringView ANomFichier, const std::vector<String>& APool) {
  if (APool.size() > kNombreMaxUrlsPool)
    throw Exception(Format(GestionnaireMiseAJourFichiers_RS_TropDUrls, ANomFichier,
                           static_cast<int32_t>(kNombreMaxUrlsPool)));
  for (const String& url : APool)
    if (!EstUrlTelechargementPermise(url))
      throw Exception(Format(ServiceQuorlaneMiseAJourFichiers_RS_UrlIncorrecte, StringView(url).substr(0, 200)));
}

void TGestionnaireMiseAJourFichiers::AjouterFichier(const TGUID& AIdentifiant, StringView ANomFichier,
                                                    StringView ACheminEnregistrement, StringView ACheminOrigine,
                                                    const std::vector<String>& APoolUrlTelechargement,
                                                    bool AChiffrer, bool ATracerEchec) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (ANomFichier.empty()) throw Exception(ChargerChaineRessource(GestionnaireMiseAJourFichiers_RS_NomFichierAbsent));
  if (ACheminEnregistrement.empty())
    throw Exception(Format(GestionnaireMiseAJourFichiers_RS_EmplacementAbsent, ANomFichier));
  VerifierPool(ANomFichier, APoolUrlTelechargement);
  // Arguments are checked before this test, so registering a known GUID again with an invalid pool
  // still raises, while a valid repeat changes nothing, not even the pool.
  if (FFichiers.contains(AIdentifiant)) return;

  auto infos = std::make_unique<TInformationsFichierAMettreAJour>();
  infos->FCheminEnregistrement = TPath::Make(ACheminEnregistrement, ANomFichier);
  if (!ACheminOrigine.empty()) infos->FCheminOrigine = TPath::Make(ACheminOrigine, ANomFichier);
  infos->FAChiffrer = AChiffrer;
  infos->FTracerEchec = ATracerEchec;
  infos->FPoolUrlTelechargement = APoolUrlTelechargement;
  // A random start keeps installations sharing one pool from all beginning with its first address.
  // An empty pool gives position 0, which becomes valid as soon as an address is added.
  infos->FPositionRotation = static_cast<int32_t>(Tirer(static_cast<uint32_t>(APoolUrlTelechargement.size())));

  // What a killed process left beside the saved copy: no download of this
  // file is under way before it is registered.
  AppelerPlateforme([&] { platform::SupprimerTemporairesAbandonnes(StringVersUtf8(infos->FCheminEnregistrement)); });
  // A date of 0 stands for no copy. On equal dates the saved copy wins; a shipped copy strictly
  // newer, as after a product upgrade, takes over until a download differs from it. With both
  // dates at 0, FCheminAUtiliser stays empty and a download is asked below.
  const TDateTime dateOrigine = infos->FCheminOrigine.empty() ? 0 : TFile::LastWriteTime(infos->FCheminOrigine);
  const TDateTime dateEnregistrement = TFile::LastWriteTime(infos->FCheminEnregistrement);
  if (dateEnregistrement > 0 && dateEnregistrement >= dateOrigine)
    infos->FCheminAUtiliser = infos->FCheminEnregistrement;
  else if (dateOrigine > 0)
    infos->FCheminAUtiliser = infos->FCheminOrigine;

  // The entry joins the table only after the steps that may raise, so a failed registration leaves
  // nothing behind. It must be there before the download is asked, because results are matched by
  // GUID.
  TInformationsFichierAMettreAJour& ajoute = *FFichiers.emplace(AIdentifiant, std::move(infos)).first->second;
  if (ajoute.FCheminAUtiliser.empty()) DemanderTelechargement(AIdentifiant, ajoute);
}

bool TGestionnaireMiseAJourFichiers::SupprimerFichier(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // A download already asked is not cancelled here; TraiterResultat finds no entry for its result
  // and drops it.
  return FFichiers.erase(AIdentifiant) > 0;
}

void TGestionnaireMiseAJourFichiers::AjouterUrlTelechargement(const TGUID& AIdentifiant,
                                                              StringView AUrlTelechargement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FFichiers.find(AIdentifiant);
  if (trouve == FFichiers.end()) return;
  TInformationsFichierAMettreAJour& infos = *trouve->second;
  // The address is added to a copy of the pool, so a refusal by VerifierPool leaves the registered
  // pool as it was.
  std::vector<String> pool = infos.FPoolUrlTelechargement;
  pool.emplace_back(AUrlTelechargement);
  VerifierPool(TPath::NomDe(infos.FCheminEnregistrement), pool);
  infos.FPoolUrlTelechargement = std::move(pool);
  // The request takes the address at the rotation position, which need not be the one just added.
  if (infos.FCheminAUtiliser.empty()) DemanderTelechargement(AIdentifiant, infos);
}

void TGestionnaireMiseAJourFichiers::ModifierPoolUrlTelechargement(const TGUID& AIdentifiant,
                                                                   const std::vector<String>& APoolUrlTelechargement) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FFichiers.find(AIdentifiant);
  if (trouve == FFichiers.end()) return;
  TInformationsFichierAMettreAJour& infos = *trouve->second;
  VerifierPool(TPath::NomDe(infos.FCheminEnregistrement), APoolUrlTelechargement);
  infos.FPoolUrlTelechargement = APoolUrlTelechargement;
  // The position must be drawn again with the pool: an old index of 4 in a new pool of two would
  // make UrlSuivante return an empty string at every call.
  infos.FPositionRotation = static_cast<int32_t>(Tirer(static_cast<uint32_t>(APoolUrlTelechargement.size())));
}

String TGestionnaireMiseAJourFichiers::GetCheminAUtiliser(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FFichiers.find(AIdentifiant);
  return trouve == FFichiers.end() ? String() : trouve->second->FCheminAUtiliser;
}

std::vector<uint8_t> TGestionnaireMiseAJourFichiers::GetContenuDechiffre(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FFichiers.find(AIdentifiant);
  if (trouve == FFichiers.end()) return {};
  const TInformationsFichierAMettreAJour& infos = *trouve->second;
  // The order of the tests decides the answer: an unknown GUID gives empty content, a plain file
  // raises even without a copy, and an encrypted file without a copy gives empty content.
  if (!infos.FAChiffrer) throw Exception(ChargerChaineRessource(GestionnaireMiseAJourFichiers_RS_FichierNonChiffre));
  if (infos.FCheminAUtiliser.empty()) return {};
  // PKCS#7 adds 1 to 16 bytes, so the largest accepted body makes a slightly larger file: a cap of
  // 1,048,576 bytes allows 1,048,592 here.
  const int64_t tailleMax = static_cast<int64_t>(FReglages.Limites.TailleMaxCorps) + kMargeCopieChiffree;
  return FChiffreur->Dechiffrer(LireCopieMiseAJour(infos.FCheminAUtiliser, tailleMax));
}

void TGestionnaireMiseAJourFichiers::ForcerTelechargement(const TGUID& AIdentifiant) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = FFichiers.find(AIdentifiant);
  if (trouve != FFichiers.end()) DemanderTelechargement(AIdentifiant, *trouve->second);
}

void TGestionnaireMiseAJourFichiers::Abonner(IPtr<INotifMiseAJourFichier> AAbonne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  if (AAbonne) FAbonnes.push_back(std::move(AAbonne));
}

void TGestionnaireMiseAJourFichiers::Desabonner(IPtr<INotifMiseAJourFichier> AAbonne) {
  QL_VERIFIER_SEQUENCE(FSequence);
  const auto trouve = std::find(FAbonnes.begin(), FAbonnes.end(), AAbonne);
  // One entry is removed per call. Abonner does not filter duplicates, so a subscriber added twice
  // is told twice and needs two removals.
  if (trouve != FAbonnes.end()) FAbonnes.erase(trouve);
}

void TGestionnaireMiseAJourFichiers::RedemanderTousLesFichiers() {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (auto& [identifiant, infos] : FFichiers) DemanderTelechargement(identifiant, *infos);
}

void TGestionnaireMiseAJourFichiers::DemanderTelechargement(const TGUID& AIdentifiant,
                                                            TInformationsFichierAMettreAJour& AInfos) {
  // The rotation advances when the request is made, whatever its outcome, so the request after a
  // failure goes to the next address of the pool.
  FService->AjouterReference({AIdentifiant, AInfos.UrlSuivante(), AInfos.FAChiffrer, AInfos.FCheminEnregistrement});
}

void TGestionnaireMiseAJourFichiers::TraiterResultats(std::vector<TypeResultatTelechargement>& AResultats) {
  QL_VERIFIER_SEQUENCE(FSequence);
  for (TypeResultatTelechargement& resultat : AResultats) TraiterResultat(resultat);
}

// Handles one finished download: it decides whether the content is new, puts it in place, journals
// a failure if the file asks for it, then notifies. Subscribers hear of both outcomes, including
// content found unchanged.
void TGestionnaireMiseAJourFichiers::TraiterResultat(TypeResultatTelechargement& AResultat) {
  // Dropped, the replacement removes its temporary file.
  std::shared_ptr<platform::TRemplacementFichier> remplacement = std::move(AResultat.Remplacement);
  const auto trouve = FFichiers.find(AResultat.Identifiant);
  if (trouve == FFichiers.end()) return;
  TInformationsFichierAMettreAJour& infos = *trouve->second;
  // A result without a replacement has nothing to put in place and counts as a failure even if it
  // is not flagged as one.
  bool erreur = AResultat.EstUneErreur || !remplacement;
  String message = AResultat.Erreur;
  bool change = false;
  if (!erreur) {
    try {
      // The cheap tests come first: the contents are compared only when a copy in use is named and
      // present on disk.
      change = infos.FCheminAUtiliser.empty() || !TPath::Exists(infos.FCheminAUtiliser) ||
               !AppelerPlateforme([&] { return TFile::SameFile(AResultat.Chemin, infos.FCheminAUtiliser); });
    } catch (const Exception&) {
      change = true;  // the copy in use cannot be read: the new content replaces it
    }
    if (change) {
      try {
        AppelerPlateforme([&] { remplacement->Valider(); });
        // The path changes only after Valider has succeeded. If it raises, the former copy stays
        // in use and the result is reported as an error.
        infos.FCheminAUtiliser = infos.FCheminEnregistrement;
      } catch (const Exception& e) {
        erreur = true;
        message = e.Message();
      }
    }
    // Released before anyone is told, so that the temporary file of an unchanged or failed
    // download is gone by the time subscribers react.
    remplacement.reset();
  }
  if (erreur && infos.FTracerEchec && FJournal) {
    FJournal->AjouterEvenement({String(kCategorieJournalHistorique)}, kStatutJournalErreur,
                               Format(GestionnaireMiseAJourFichiers_RS_ErreurTelechargement, AResultat.Url, message));
  }
  // A copy: a subscriber may leave while it is told.
  const std::vector<IPtr<INotifMiseAJourFichier>> abonnes = FAbonnes;
  // A subscriber may call back and remove the file, which destroys the entry behind infos. The
  // loop therefore uses only the result and local values.
  for (const IPtr<INotifMiseAJourFichier>& abonne : abonnes) {
    if (erreur) abonne->SurErreur(AResultat.Identifiant, message);
    else abonne->SurReponse(AResultat.Identifiant, change);
  }
}

}  // namespace ql
