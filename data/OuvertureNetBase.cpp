/*
 * Reads a database from its file: the header is checked first, then the file is opened by trying
 * modes in turn, then the content is read under a state flag. Success is a null result, while
 * failures leave as exceptions. The flag is set in the content reader, but on failure it is
 * cleared by the outermost function, which also closes the file and the base.
 */
#include "data/OuvertureNetBase.h"

#include "data/FichierNetBase.h"
#include "data/I_ListeNetFormatterClass.h"
#include "data/NetBase.h"
#include "data/NetException.h"
#include "framework/base/Format.h"
#include "framework/application/I_InformationApplication.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

// An unknown code gives an empty text, which ControlerEnteteNetBase takes as no error. The valid
// code shares the invalid-file text, so it gives an error if the base answers 0 for it.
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
  String erreur;
  // The base has the last word on the code: 0 asks for the standard text, -1 keeps the text the
  // base put in erreur, and another value accepts the header. For example, kEnteteNetBaseAbsent
  // with verdict 0 throws the absent-file text, but with verdict 1 it passes.
  const int32_t verdict = ABase.VerifierEntete(ACode, AVersionFichier, erreur);
  if (verdict == 0) erreur = MessageCodeEnteteNetBase(ACode);
  else if (verdict != -1) return;
  // A verdict of -1 with an empty text also passes.
  if (!erreur.empty()) throw EExceptionNet(Creer<TErreur>(erreur));
}

namespace {

// One mode of the loop: whether it worked.
bool EssayerModeOuvertureNetBase(TFichierNetBase& AFichier, TypeModeOuvertureFichier AMode, bool ACreerSiAbsent,
                                 bool ACreerPourEcriture) {
  const bool existe = AFichier.FichierExiste();
  if (ACreerSiAbsent) {
    try {
      // Both calls report success by a null result. In this branch an exception counts as a failed
      // mode, so the next mode is still tried.
      return (existe ? AFichier.OuvrirFichier(AMode, false) : AFichier.CreerFichier(AMode)) == nullptr;
    } catch (const Exception&) {
      return false;
    }
  }
  // Not guarded here: an exception from this opening leaves the mode loop instead of moving on to
  // the next mode.
  if (existe) return AFichier.OuvrirFichier(AMode, false) == nullptr;
  // An absent file that need not be created counts as success, although nothing was opened.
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
  // If the first of two modes fails and the second works, the second is returned; GOF_Aucun means
  // that no mode worked or that the list was empty. Closing before and after a failed attempt
  // keeps one mode's leftovers from the next.
  for (TypeModeOuvertureFichier mode : AModes) {
    AFichier.FermerFichier();
    if (EssayerModeOuvertureNetBase(AFichier, mode, ACreerSiAbsent, ACreerPourEcriture)) return mode;
    AFichier.FermerFichier();
  }
  return GOF_Aucun;
}

TypeModeOuvertureFichier OuvrirFichierNetBaseSelonModes(TNetBase& ABase, TFichierNetBase& AFichier,
                                                        std::vector<TypeModeOuvertureFichier> AModes) {
  // The list is a copy, so filling it from the base's personalisation leaves the caller's list
  // untouched.
  if (AModes.empty()) AModes = ABase.GetPersonnalisation()->GetModesOuverture();
  return OuvrirFichierSelonModes(
      AFichier, AModes, ABase.EtatInclus(kEtatNetBaseCreationFichier) || ABase.EtatInclus(kEtatNetBaseCreationSiAbsent),
      ABase.EtatInclus(kEtatNetBaseEcritureFichierPropre));
}

namespace {

// The content of the open file, read under state 11. The conflict, the
// user's abandon and commands on conversion keep their class; every other
// failure ends as EExceptionAbandonLecture (cause ErreurInconnue).
void LireContenuNetBaseOuverte(TNetBase& ABase, TFichierNetBase& AFichier, uint8_t AGenreEntete) {
  // Catches an opening that gave no network file, since the caller does not look at the mode
  // returned.
  if (AFichier.GetFichierReseau() == nullptr)
    throw EExceptionAbandonLecture(Creer<TErreur>(Format(OuvertureNetBase_RS_FichierNonVerrouille, AFichier.GetNomFichier())),
                                   ErreurInconnue);
  const String titre = ChargerChaineRessource(OuvertureNetBase_RS_ErreurLectureBase);
  IPtr<IResultat> erreur;
  ABase.InclureEtat(kEtatNetBaseLectureFichier);
  try {
    AjouterErreur(AFichier.LireBase(AGenreEntete), erreur, titre);
  } catch (const EExceptionLectureConflitCommandeCreationArticleInitial&) {
    throw;
  } catch (const EExceptionLectureCommandesSurConversion&) {
    throw;
  } catch (const EExceptionAbandonUtilisateur&) {
    throw;
  } catch (EExceptionFormatFichierInconnu& e) {
    throw EExceptionAbandonLecture(e.GetResultat(), ErreurInconnue);
  } catch (EExceptionLectureFichier& e) {
    throw EExceptionAbandonLecture(e.GetResultat(), ErreurInconnue);
  } catch (EExceptionNet& e) {
    // The exception's message stands in when it carries no result.
    AjouterErreur(e.GetResultat() ? e.GetResultat() : Creer<TErreur>(e.Message()), erreur, titre);
    throw EExceptionAbandonLecture(erreur, ErreurInconnue);
  } catch (const std::exception& e) {
    AjouterErreur(Creer<TErreur>(MessageException(e)), erreur, titre);
    throw EExceptionAbandonLecture(erreur, ErreurInconnue);
  }
  ABase.ExclureEtat(kEtatNetBaseLectureFichier);
  // LireBase can also report an error without throwing, and it ends the same way as a thrown one.
  if (erreur && erreur->EstErreur()) throw EExceptionAbandonLecture(erreur, ErreurInconnue);
}

}  // namespace

IPtr<IResultat> LireBaseDepuisFichiers(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                       std::vector<TypeModeOuvertureFichier> AModes, bool AEnteteAlternative) {
  // Identifier and header flags are reset before the check, so a refused header leaves them reset.
  // That refusal is thrown outside the try, so neither the file nor the base is closed for it.
  ABase.SetIdentifiant(String());
  ABase.SetDrapeauxEntete(0);
  const uint8_t genreEntete = AEnteteAlternative ? 2 : 1;
  TypeResultatVerificationEntete entete;
  const IPtr<IListeNetFormatterClass> liste = ABase.GetPersonnalisation()->GetListeNetFormatterClass();
  const int32_t code = liste ? liste->VerifierEnteteFichier(genreEntete, ANom, entete) : kEnteteNetBaseInvalide;
  ControlerEnteteNetBase(ABase, code, entete.VersionDonnees);
  ABase.SetVersionDonnees(entete.VersionDonnees, true);
  try {
    ABase.Renommer(ANom, false);
    OuvrirFichierNetBaseSelonModes(ABase, AFichier, std::move(AModes));
    LireContenuNetBaseOuverte(ABase, AFichier, genreEntete);
    // Once the content is read, the base takes the current version in place of the one found in
    // the header.
    ABase.SetVersionDonnees(ABase.GetVersionCourante(), false);
    ABase.DeclencherEvenement(evt_FinLectureBase);
    ABase.ExclureEtat(kEtatNetBaseConversionForcee);
    return nullptr;
  } catch (...) {
    // The content reader leaves this state set when it throws, so it is cleared here before
    // closing.
    ABase.ExclureEtat(kEtatNetBaseLectureFichier);
    AFichier.FermerFichier();
    ABase.Fermer();
    try {
      // Rethrown after the cleanup only to convert one class: commands on conversion become an
      // abandoned read with the same result, and other exceptions go on unchanged.
      throw;
    } catch (EExceptionLectureCommandesSurConversion& e) {
      throw EExceptionAbandonLecture(e.GetResultat(), ErreurInconnue);
    }
  }
}

}  // namespace ql
