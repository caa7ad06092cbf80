/*
 * Loads a base from a named file or from a stream, both through one shared content read. The file
 * route checks the header, opens the file in the first mode that works, reads the content and,
 * when the journal conflicts with the initial records, hands over to a correction. States set on
 * the TNetBase tell the shared steps which route they serve, so each route sets its own before the
 * read and clears it on failure too. Errors that do not stop a read are gathered into the returned
 * IResultat; the others are raised.
 */
#include "data/fichiers/OuvertureNetBase.h"

#include <algorithm>
#include <utility>

#include "data/fichiers/CorrectionNetBase.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/fichiers/FournisseurFluxLecture.h"
#include "data/fichiers/I_GestionResultatVerrouillageFichier.h"
#include "data/format/I_ListeNetFormatterClass.h"
#include "data/netdonnees/I_NetTranslateurNomNetDonnee.h"
#include "data/fichiers/I_PersonnalisationLectureNetBase.h"
#include "data/netbase/LectureEcritureCommandesModifications.h"
#include "data/netbase/NetBase.h"
#include "data/netdonnees/NetException.h"
#include "data/format/NetFormatter.h"
#include "data/netbase/NetXi.h"
#include "data/verification/VerificateurBase.h"
#include "framework/chiffrement/I_ChiffreurBase.h"
#include "framework/systeme/QLPatience.h"
#include "framework/base/Format.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

String MessageCodeEnteteNetBase(int32_t ACode) {
  switch (ACode) {
    case kEnteteNetBaseValide:
    case kEnteteNetBaseInvalide:
      return ChargerChaineRessource(OuvertureNetBase_RS_FichierInvalide);
    case kEnteteNetBaseNonOuvert:
      return ChargerChaineRessource(OuvertureNetBase_RS_FichierNonOuvert);
    case kEnteteNetBaseAbsent:
      return ChargerChaineRessource(OuvertureNetBase_RS_FichierAbsent);
    case kEnteteNetBaseSAVPerimee:
      return ChargerChaineRessource(OuvertureNetBase_RS_DateLimiteSAVDepassee);
    default:
      return String();
  }
}

void ControlerEnteteNetBase(TNetBase& ABase, int32_t ACode, const TypeVersion& AVersionFichier) {
  // VerifierEntete may fill this text. Verdict 0 replaces it with the code's message, -1 keeps it,
  // and another verdict accepts the file. With kEnteteNetBaseAbsent, verdict 0 raises "Le fichier
  // n'existe pas !", while verdict 1 returns at once.
  String erreur;
  const int32_t verdict = ABase.VerifierEntete(ACode, AVersionFichier, erreur);
  if (verdict == 0) erreur = MessageCodeEnteteNetBase(ACode);
  else if (verdict != -1) return;
  // Without a text nothing is raised, so a code that has no message passes here on verdict 0.
  if (!erreur.empty()) throw EExceptionNet(Creer<TErreur>(erreur));
}

namespace {

// One mode of the loop: whether it worked.
bool EssayerModeOuvertureNetBase(TFichierNetBase& AFichier, TypeModeOuvertureFichier AMode, bool ACreerSiAbsent,
                                 bool ACreerPourEcriture) {
  // Tested anew for each mode, so a file that appeared since the previous try is opened rather
  // than created.
  const bool existe = AFichier.FichierExiste();
  if (ACreerSiAbsent) {
    try {
      return (existe ? AFichier.OuvrirFichier(AMode, false) : AFichier.CreerFichier(AMode)) == nullptr;
    } catch (const Exception&) {
      // A raise only rules out this mode; the loop goes on to the next one.
      return false;
    }
  }
  // There is no try here: an exception from opening an existing file leaves the loop and reaches
  // the caller, unlike on the creation paths.
  if (existe) return AFichier.OuvrirFichier(AMode, false) == nullptr;
  // The mode counts as working although nothing is open, so a returned mode does not prove that
  // the file is open.
  if (!ACreerPourEcriture) return true;
  try {
    return AFichier.CreerFichier(AMode) == nullptr;
  } catch (const Exception&) {
    return false;
  }
}

}  // namespace

TypeModeOuvertureFichier OuvrirFichierSelonModes(TFichierNetBase& AFichier,
                                                 const std::vector<TypeModeOuvertureFichier>& AModes,
                                                 bool ACreerSiAbsent, bool ACreerPourEcriture) {
  for (TypeModeOuvertureFichier mode : AModes) {
    // Each try starts from a closed file, and the close after a failed try makes sure GOF_Aucun is
    // returned with nothing open. With modes A then B where A fails, the order is close, try A,
    // close, close, try B, return B.
    AFichier.FermerFichier();
    if (EssayerModeOuvertureNetBase(AFichier, mode, ACreerSiAbsent, ACreerPourEcriture)) return mode;
    AFichier.FermerFichier();
  }
  return GOF_Aucun;
}

TypeModeOuvertureFichier OuvrirFichierNetBaseSelonModes(TNetBase& ABase, TFichierNetBase& AFichier,
                                                        std::vector<TypeModeOuvertureFichier> AModes) {
  // AModes is a copy, so taking the defaults here leaves the caller's list as it was.
  if (AModes.empty()) AModes = ABase.GetPersonnalisation()->GetModesOuverture();
  const TypeModeOuvertureFichier mode = OuvrirFichierSelonModes(
      AFichier, AModes, ABase.EtatInclus(kEtatNetBaseCreationFichier) || ABase.EtatInclus(kEtatNetBaseCreationSiAbsent),
      ABase.EtatInclus(kEtatNetBaseEcritureFichierPropre));
  // The handler hears of a refusal as well as of a success. If it raises, the mode is never
  // returned.
  IPtr<IGestionResultatVerrouillageFichier> gestion;
  if (Supports<IGestionResultatVerrouillageFichier>(ABase.GetGestionResultatVerrouillage(), gestion))
    gestion->TraiterResultatVerrouillage(mode != GOF_Aucun, &AFichier);
  return mode;
}

namespace {

// The first two parts of a version (missing parts count as 0).
std::pair<uint32_t, uint32_t> DeuxPremieresPartiesOuverture(const TypeVersion& AVersion) {
  // Pairs compare by their first part, then by the second: 9.12 comes before 10.1, while 10.2.5
  // and 10.2.7 are equal here because the third part is left out.
  return {AVersion.GetNumeroOuZero(0), AVersion.GetNumeroOuZero(1)};
}

// The version as the application context writes it; its numbers without one.
String TexteVersionOuverture(TNetBase& ABase, const TypeVersion& AVersion) {
  const IPtr<IInformationApplication> information = ABase.GetInformation();
  return information ? information->NomApplicationPourVersion(AVersion, 3, kNomApplicationSansNom) : AVersion.EnChaine();
}

// The data version is older in its first two parts than the current one.
bool VersionDonneesAnterieure(TNetBase& ABase) {
  return DeuxPremieresPartiesOuverture(ABase.GetVersionDonnees()) <
         DeuxPremieresPartiesOuverture(ABase.GetVersionCourante());
}

// Before the first journalled command of a read: an older file may hold
// none unless the base accepts them; the journal then holds commands
// written after the last full write.
void ControlerCommandesLues(TNetBase& ABase) {
  // This runs only when a command is met, so an older file with an empty journal is converted
  // without this refusal. The state below is included only once the refusal is ruled out.
  if (VersionDonneesAnterieure(ABase) && !ABase.AccepteCommandesSurConversion())
    throw EExceptionLectureCommandesSurConversion(Creer<TErreur>(Format(
        OuvertureNetBase_RS_CommandesSurConversion, ABase.GetVersionDonnees().EnChaine(), ABase.GetVersionCourante().EnChaine())));
  ABase.InclureEtat(kEtatNetBaseJournalDepuisEcriture);
}

// The customisation's patches, told whether the base is being converted.
[[nodiscard]] IPtr<IResultat> AppliquerPatchsNetBase(TNetBase& ABase) {
  IPtr<IFournisseurPatchsCorrectifs> fournisseur;
  if (!Supports<IFournisseurPatchsCorrectifs>(ABase.GetPersonnalisation()->GetFournisseurPatchsCorrectifs(), fournisseur))
    return nullptr;
  // A forced conversion counts even when the versions match. The comparison works only while the
  // data version is still the file's, so the patches must run before the callers set it to the
  // current version.
  const bool conversion = ABase.EtatInclus(kEtatNetBaseConversionForcee) || VersionDonneesAnterieure(ABase);
  IPtr<IResultat> erreur;
  AjouterErreur(fournisseur->AppliquerPatchs(ABase, conversion), erreur,
                ChargerChaineRessource(OuvertureNetBase_RS_PatchsCorrectifs));
  return erreur;
}

// The end-of-load verification of the installed verifier, under "Erreur
// lecture base".
void VerifierFinLectureNetBase(TNetBase& ABase, IPtr<IResultat>& AErreur) {
  if (const IPtr<TVerificateurBase>& verificateur = ABase.GetVerificateur())
    AjouterErreur(verificateur->VerificationFinLecture(), AErreur,
                  ChargerChaineRessource(OuvertureNetBase_RS_ErreurLectureBase));
}

// The tables of the Xi base whose body the content did not hold get their
// initial articles, in table order (replaying when commands are replayed).
void CreerArticlesInitiauxTablesNonLues(TNetBase& ABase, const std::vector<TCustomNetDonnee*>& ALues) {
  TBaseXi& baseXi = *ABase.GetBase();
  for (int32_t i = 0; i < baseXi.GetNbTables(); ++i) {
    TXiClientServeur_* table = baseXi.GetTableParIndex(i);
    // A table counts as read when one of the items is a TNetXi pointing to that very table; items
    // of another kind fail the cast and are passed over.
    const bool lue = std::any_of(ALues.begin(), ALues.end(), [table](TCustomNetDonnee* AItem) {
      const auto* corps = dynamic_cast<TNetXi*>(AItem);
      return corps != nullptr && corps->GetTable() == table;
    });
    // A table whose body was read is left alone, even if that body held no article.
    if (!lue) baseXi.CreerArticlesInitiaux(&typeid(*table), ABase.RejeuCommandesEnCours());
  }
}

// The progress, when there is one, endless (no bounds) while it lives: what
// runs then cannot tell how far it is. Its options are put back after.
class TProgressionSansBornesLecture {
 public:
  explicit TProgressionSansBornesLecture(IProgression* AProgression) : FProgression(AProgression) {
    if (FProgression == nullptr) return;
    FOptions = FProgression->GetOptions();
    // The change is made on a copy, so that FOptions keeps the original options for the
    // destructor.
    TQLPatienceOptions sansBornes = FOptions;
    sansBornes.Inclure(QLPOInfinie);
    FProgression->SetOptions(sansBornes);
  }
  // Also runs when an exception leaves the scope, so a failing converter or check does not leave
  // the progress endless.
  ~TProgressionSansBornesLecture() {
    if (FProgression != nullptr) FProgression->SetOptions(FOptions);
  }
  // A copy would put the options back a second time, at its own end.
  TProgressionSansBornesLecture(const TProgressionSansBornesLecture&) = delete;
  TProgressionSansBornesLecture& operator=(const TProgressionSansBornesLecture&) = delete;

 private:
  IProgression* FProgression;
  TQLPatienceOptions FOptions;
};

// Steps 2 to 9 of the content read; errors that do not stop it gathered
// into AErreur.
void LireContenuNetBaseEtapes(TNetBase& ABase, TFichierNetBase& AFichier, IFournisseurFluxLecture& ASource,
                              uint8_t AGenreEntete, IProgression* AProgression, IPtr<IResultat>& AErreur) {
  const String titre = ChargerChaineRessource(OuvertureNetBase_RS_ErreurLectureBase);
  ABase.DeclencherEvenement(evt_AvantLectureDonnees);
  if (AProgression != nullptr) AProgression->SetValeur(0);
  AjouterErreur(ABase.ControlerAvantLecture(), AErreur, titre);
  TBaseXi& baseXi = *ABase.GetBase();
  // Dropped and then registered anew, so that this read starts with a fresh object and not one
  // left by an earlier load.
  baseXi.DeEnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(true);
  baseXi.EnregistrerObjet<TGestionArticlesInitiauxEtCommandes>(new TGestionArticlesInitiauxEtCommandes(&baseXi), true);
  // Taken away before anything is read and given back only at the end, so a read that raises
  // leaves the base marked as not loaded.
  ABase.ExclureEtat(kEtatNetBaseChargee);
  // Declared outside the reading block, so that the events stay held through the post-load steps
  // too.
  TEvenementsBaseInhibes inhibes(baseXi.GetPublisher());
  ABase.InclureEtat(kEtatNetBaseChargementContenu);
  {
    TLectureDepuisFournisseur lecture(ASource, AFichier);
    // The hooks capture this function's locals by reference, so they must not be called after it
    // has returned.
    TFichierNetBase::TEtapesLecture etapes;
    // A stream read takes its header format byte from the class that reads
    // it, and prepares the base as an opening does: the Xi base is emptied
    // before the stream's tables are read into it.
    etapes.ClasseLecteur = [&](const TClasseNetFormatter& AClasse) {
      // A file read skips this, since LireBaseDepuisFichiers has already set the format byte and
      // called PreparerOuverture.
      if (!ABase.EtatInclus(kEtatNetBaseLectureFlux)) return;
      ABase.SetOctetFormatEntete(AClasse.CodeProduit());
      ABase.PreparerOuverture();
    };
    // The items the file names are looked up through the reading
    // formatter's translator, unless a journal stream is read.
    etapes.Traducteur = [&](INetTranslateurNomNetDonnee* ATraducteur) {
      ABase.SetTraducteurNomNetDonnee(ABase.LectureFluxJournal() ? nullptr : ATraducteur);
    };
    etapes.ApresEntete = [&] {
      ABase.DeclencherEvenement(evt_FinLectureParametresBase);
      // A stream read has not gone through AnnoncerLectureNetBase, so its maximum is set here,
      // after the header. With 12 tables it is 13, which leaves room for the Avancer(1) that
      // follows LireBase.
      if (AProgression != nullptr && ABase.EtatInclus(kEtatNetBaseLectureFlux))
        AProgression->SetValeurMax(ABase.GetNombreTables() + 1);
    };
    etapes.AvantPremiereCommande = [&] { ControlerCommandesLues(ABase); };
    AjouterErreur(AFichier.LireBase(AGenreEntete, etapes), AErreur, titre);
    if (AProgression != nullptr) AProgression->Avancer(1);
  }
  // Placed after LireBase, which determines the items read, and before ApresLectureTables, so that
  // the post-load step of the tables covers the initial articles too.
  CreerArticlesInitiauxTablesNonLues(ABase, AFichier.GetNetDonneesLues());
  baseXi.ApresLectureTables();
  if (TDictionnaireConvertisseurs* convertisseurs = ABase.GetConvertisseurs()) {
    TProgressionSansBornesLecture sansBornes(AProgression);
    AjouterErreur(convertisseurs->TraiterPostLecture(), AErreur, titre);
  }
  // The checks and patches below run with the content no longer being loaded. When a step above
  // raises, LireContenuNetBase clears this state instead.
  ABase.ExclureEtat(kEtatNetBaseChargementContenu);
  // The rotation is ended only after the tables and the converters are done, so a read that raises
  // before this point does not end it.
  if (const IPtr<IChiffreurBase>& chiffreur = ABase.GetChiffreurBase()) chiffreur->TerminerRotation();
  if (ABase.LectureFluxJournal() && !ABase.EtatInclus(kEtatNetBaseInterlocuteursConserves))
    ABase.ApresLectureNetBase();
  if (TLectureEcritureCommandesModifications* commandes = ABase.GetLectureEcritureCommandes())
    commandes->DeverrouillerMAJ(baseXi.GetGestionnaireInvocateursMultiples());
  ABase.DeclencherEvenement(evt_FinLectureDonnees);
  // Installed on each load before the checks, so that VerifierFinLectureNetBase later asks the
  // verifier made for this load.
  InstallerVerificateurNetBase(ABase);
  {
    TProgressionSansBornesLecture sansBornes(AProgression);
    AjouterErreur(ABase.Controler(TNetBase::kMomentControleApresLecture), AErreur, titre);
    // The patches come before ApresLectureBase and ControlerApresLecture, so that both work on the
    // patched content.
    AjouterErreur(AppliquerPatchsNetBase(ABase), AErreur, titre);
    baseXi.ApresLectureBase();
    AjouterErreur(ABase.ControlerApresLecture(AProgression), AErreur, titre);
  }
  // Reached only when no step raised; errors merely gathered in AErreur do not prevent the base
  // from being marked open and loaded.
  baseXi.SetOuverte(true);
  ABase.InclureEtat(kEtatNetBaseChargee);
  // The events are released before the base announces it is loaded.
  inhibes.Liberer();
  ABase.DeclencherEvenement(evt_ChargementBaseChange);
  // Released after the event, so the converters are still there while its handlers run.
  ABase.LibererConvertisseurs();
}

}  // namespace

void InstallerVerificateurNetBase(TNetBase& ABase) {
  IPtr<IFabriqueVerificateurNetBase> fabrique;
  // The call is made with null when there is no factory, so that a verifier from an earlier load
  // does not stay in place.
  ABase.InstallerVerificateur(Supports<IFabriqueVerificateurNetBase>(ABase.GetPersonnalisation(), fabrique)
                                  ? fabrique->CreerVerificateur(ABase)
                                  : nullptr);
}

void AnnoncerLectureNetBase(TNetBase& ABase, IProgression* AProgression) {
  if (AProgression == nullptr) return;
  // The application's version is preferred here, and the base's serves only without an application
  // context; VersionDonneesAnterieure compares with the base's.
  const TypeVersion courante = ABase.GetInformation() ? ABase.GetInformation()->GetVersion() : ABase.GetVersionCourante();
  const TypeVersion& lue = ABase.GetVersionDonnees();
  if (DeuxPremieresPartiesOuverture(lue) < DeuxPremieresPartiesOuverture(courante) ||
      ABase.EtatInclus(kEtatNetBaseConversionForcee))
    AProgression->SetTexteInfo(Format(OuvertureNetBase_RS_Conversion, TexteVersionOuverture(ABase, lue),
                                      TexteVersionOuverture(ABase, courante)));
  else
    AProgression->SetTexteInfo(Format(OuvertureNetBase_RS_Lecture, ABase.GetNomFichier()));
  AProgression->SetValeur(0);
  AProgression->SetValeurMax(ABase.GetNombreTables() + 1);
  AProgression->Afficher();
}

IPtr<IResultat> LireContenuNetBase(TNetBase& ABase, TFichierNetBase& AFichier, IFournisseurFluxLecture& ASource,
                                   uint8_t AGenreEntete, IProgression* AProgression) {
  // Asked before the read, because the steps end the rotation with TerminerRotation and the answer
  // would then be lost.
  if (const IPtr<IChiffreurBase>& chiffreur = ABase.GetChiffreurBase(); chiffreur && chiffreur->RotationEnCours()) {
    if (const IPtr<ISessionDeTravail>& session = ABase.GetSessionDeTravail()) session->MarquerModifie();
  }
  const String titre = ChargerChaineRessource(OuvertureNetBase_RS_ErreurLectureBase);
  // Declared outside the try, so that the handlers can still use what was gathered before the
  // failure.
  IPtr<IResultat> erreur;
  try {
    // The inner try clears the loading state for whatever is raised; the outer handlers then sort
    // the exception by class.
    try {
      LireContenuNetBaseEtapes(ABase, AFichier, ASource, AGenreEntete, AProgression, erreur);
    } catch (...) {
      // A failed read leaves no content being loaded.
      ABase.ExclureEtat(kEtatNetBaseChargementContenu);
      throw;
    }
  }
  // Handlers are tried in order, so the stops that keep their class must come before the general
  // ones below.
  QL_LAISSER_PASSER_ARRETS_LECTURE_NETBASE
  catch (EExceptionAbandonLecture& e) {
    // The abandon's own result comes first and the errors gathered so far are added to it; the
    // original cause is kept.
    IPtr<IResultat> rassemble = e.GetResultat();
    AjouterErreur(erreur, rassemble, titre);
    throw EExceptionAbandonLecture(rassemble, e.Cause());
  } catch (EExceptionFormatFichierInconnu& e) {
    throw EExceptionAbandonLecture(e.GetResultat(), ErreurInconnue);
  } catch (EExceptionLectureFichier& e) {
    throw EExceptionAbandonLecture(e.GetResultat(), ErreurInconnue);
  } catch (EExceptionNet& e) {
    // An exception without a result gets one made from its message, so that the failure still
    // appears among the gathered errors.
    AjouterErreur(e.GetResultat() ? e.GetResultat() : Creer<TErreur>(e.Message()), erreur, titre);
    throw EExceptionAbandonLecture(erreur, ErreurInconnue);
  } catch (const std::exception& e) {
    AjouterErreur(Creer<TErreur>(MessageException(e)), erreur, titre);
    throw EExceptionAbandonLecture(erreur, ErreurInconnue);
  }
  return erreur;
}

namespace {

// Event 20 and the base's user parameters, under ATitre.
void InitialiserParametresUtilisateursNetBase(TNetBase& ABase, IPtr<IResultat>& AErreur, const String& ATitre) {
  ABase.DeclencherEvenement(evt_InitialisationParametresUtilisateurs);
  AjouterErreur(ABase.InitialiserParametresUtilisateurs(), AErreur, ATitre);
}

}  // namespace

IPtr<IResultat> LireBaseDepuisFichiers(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                       std::vector<TypeModeOuvertureFichier> AModes, bool AEnteteAlternative,
                                       IProgression* AProgression) {
  // These resets and the header check stand outside the try: a refused header raises without
  // closing the base or running ApresEchecOuverture.
  ABase.SetIdentifiant(String());
  ABase.SetDrapeauxEntete(0);
  const uint8_t genreEntete = AEnteteAlternative ? 2 : 1;
  TypeResultatVerificationEntete entete;
  const IPtr<IListeNetFormatterClass> liste = ABase.GetPersonnalisation()->GetListeNetFormatterClass();
  // Without a list of formatter classes the code is "invalid" and entete stays as constructed;
  // VerifierEntete still has the last word.
  const int32_t code = liste ? liste->VerifierEnteteFichier(genreEntete, ANom, entete) : kEnteteNetBaseInvalide;
  ControlerEnteteNetBase(ABase, code, entete.VersionDonnees);
  // A header without a secret manager leaves the cipher's own in place.
  if (const IPtr<IChiffreurBase>& chiffreur = ABase.GetChiffreurBase(); chiffreur && entete.GestionSecret)
    chiffreur->SetGestionSecret(entete.GestionSecret);
  ABase.SetOctetFormatEntete(entete.CodeProduit);
  ABase.SetVersionDonnees(entete.VersionDonnees, true);
  const String titre = ChargerChaineRessource(OuvertureNetBase_RS_ErreursLecture);
  // Kept in a constant because the list serves twice: for the open below and, after a conflict,
  // for the correction.
  const std::vector<TypeModeOuvertureFichier> modes = std::move(AModes);
  IPtr<IResultat> erreur;
  try {
    ABase.Renommer(ANom, false);
    // The returned mode is not looked at: a refusal shows when the lock handler raises or when the
    // content read finds the file closed.
    OuvrirFichierNetBaseSelonModes(ABase, AFichier, modes);
    ABase.PreparerOuverture();
    (void)ABase.AvantOuverture();
    // Must come before the data version is set to the current one, or an older file would no
    // longer be announced as a conversion.
    AnnoncerLectureNetBase(ABase, AProgression);
    TFournisseurFluxLectureFichiersVerrouilles source;
    ABase.InclureEtat(kEtatNetBaseLectureFichier);
    AjouterErreur(LireContenuNetBase(ABase, AFichier, source, genreEntete, AProgression), erreur, titre);
    ABase.ExclureEtat(kEtatNetBaseLectureFichier);
    // From here on the base counts as current. Set any earlier, it would hide an older file from
    // the command check and the patches.
    ABase.SetVersionDonnees(ABase.GetVersionCourante(), false);
    InitialiserParametresUtilisateursNetBase(ABase, erreur, titre);
    // Hidden before ApresOuverture, which receives the progress and could show it again; hence the
    // second call at the end.
    if (AProgression != nullptr) AProgression->Masquer();
    (void)ABase.ApresOuverture(ABase.GetVersionFichierLu(), false, AProgression);
    ABase.ApresLecture();
    ABase.DeclencherEvenement(evt_FinLectureBase);
    VerifierFinLectureNetBase(ABase, erreur);
    // Kept until now because the announcement and the patches both consult this state.
    ABase.ExclureEtat(kEtatNetBaseConversionForcee);
    if (AProgression != nullptr) AProgression->Masquer();
    return erreur;
  } catch (...) {
    // The clean-up comes first and applies to every exception; only then is the exception raised
    // again and sorted by class.
    ABase.ExclureEtat(kEtatNetBaseLectureFichier);
    AFichier.FermerFichier();
    ABase.FermerBase();
    ABase.ApresEchecOuverture();
    try {
      // Raises the exception being handled again. A class not named below leaves the function
      // unchanged, with the clean-up done.
      throw;
    } catch (EExceptionLectureCommandesSurConversion& e) {
      IPtr<IResultat> rassemble = e.GetResultat();
      AjouterErreur(erreur, rassemble, titre);
      throw EExceptionAbandonLecture(rassemble, ErreurInconnue);
    } catch (const EExceptionLectureConflitCommandeCreationArticleInitial&) {
      // A conflict met again while correcting stops there: correcting once
      // more would loop.
      if (ABase.EtatInclus(kEtatNetBaseLectureCorrection)) throw;
    }
  }
  // Reached only after a conflict met outside a correction, since the other paths return or raise.
  // It runs once the handler is left, with the file and base closed, and the errors gathered by
  // the first attempt are not carried into its result.
  return CorrigerNetBaseApresConflit(ABase, AFichier, ANom, modes, AEnteteAlternative, AProgression);
}

IPtr<IResultat> LireNetBase(TNetBase& ABase, TFichierNetBase& AFichier, const IPtr<IFormatter>& ASource,
                            uint8_t AOptions, IProgression* AProgression) {
  // The options are separate bits: 0 reads a complete base from a raw stream, 2 a complete base
  // from an aggregated one, and 3 a journal alone from an aggregated one.
  const bool baseComplete = (AOptions & kOptionLectureJournalSeul) == 0;
  ABase.InclureEtat(kEtatNetBaseLectureFlux);
  if (baseComplete) ABase.InclureEtat(kEtatNetBaseFluxBaseComplete);
  // Called on both the success and the failure path, so that no stream state outlives the call.
  const auto terminer = [&] {
    if (baseComplete) ABase.ExclureEtat(kEtatNetBaseFluxBaseComplete);
    ABase.ExclureEtat(kEtatNetBaseLectureFlux);
  };
  const String titre = ChargerChaineRessource(OuvertureNetBase_RS_ErreursLectureFlux);
  IPtr<IResultat> erreur;
  try {
    IPtr<IFournisseurFluxLecture> source;
    if ((AOptions & kOptionLectureFluxAgglomere) != 0)
      source = Creer<TFournisseurFluxLectureFluxAgglomere>(ASource);
    else
      source = Creer<TFournisseurFluxLectureFluxMemoireBrut>(ASource);
    // The stream state included above makes the reading hooks set the format byte, prepare the
    // base and set the progress maximum, which the file route does beforehand.
    AjouterErreur(LireContenuNetBase(ABase, AFichier, *source, 0, AProgression), erreur, titre);
    ABase.SetVersionDonnees(ABase.GetVersionCourante(), false);
    ABase.ApresLecture();
    ABase.DeclencherEvenement(evt_FinLectureBase);
    VerifierFinLectureNetBase(ABase, erreur);
  } catch (...) {
    // Only the states are taken back: unlike the file route, neither AFichier nor the base is
    // closed here.
    terminer();
    throw;
  }
  terminer();
  return erreur;
}

}  // namespace ql
