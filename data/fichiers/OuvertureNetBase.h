// The first steps of opening a base file: judging the code of its header
// check, and opening the file in the first of a list of modes that works.
#pragma once

#include <cstdint>
#include <vector>

#include "data/format/FichierReseau.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Chaine.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

class TNetBase;
class TFichierNetBase;
struct IFormatter;
struct IFournisseurFluxLecture;
struct IProgression;

QL_RESOURCESTRING(OuvertureNetBase_RS_FichierInvalide, u"Fichier invalide")
QL_RESOURCESTRING(OuvertureNetBase_RS_FichierNonOuvert,
                  u"La base est en cours d'utilisation ou vos droits sur le fichier sont insuffisants.")
QL_RESOURCESTRING(OuvertureNetBase_RS_FichierAbsent, u"Le fichier n'existe pas !")
QL_RESOURCESTRING(OuvertureNetBase_RS_ErreursLecture, u"Erreurs LireBaseDepuisFichiers")
QL_RESOURCESTRING(OuvertureNetBase_RS_ErreursLectureFlux, u"Erreurs LireBaseDepuisStream")
QL_RESOURCESTRING(OuvertureNetBase_RS_ErreurLectureBase, u"Erreur lecture base")
QL_RESOURCESTRING(OuvertureNetBase_RS_PatchsCorrectifs, u"PATCHS CORRECTIFS")
QL_RESOURCESTRING(OuvertureNetBase_RS_Conversion, u"Conversion de la base de %s en %s")
QL_RESOURCESTRING(OuvertureNetBase_RS_Lecture, u"Lecture de la base %s")
QL_RESOURCESTRING(OuvertureNetBase_RS_CommandesSurConversion,
                  u"La base de version %s contient des commandes journalisées : elle ne peut pas être convertie en %s")
QL_RESOURCESTRING(OuvertureNetBase_RS_DateLimiteSAVDepassee,
                  u"La date limite d'accès à cette base client en contexte SAV est dépassée.")

// The message of a header check code (kEnteteNetBase…): the valid and the
// invalid codes both give "Fichier invalide", since only a base that opens
// files accepts a readable header; empty for a code without message.
String MessageCodeEnteteNetBase(int32_t ACode);

// Raises EExceptionNet when ABase's VerifierEntete refuses the file (with
// its error), or answers 0 for a code that has a message (with that
// message); nothing otherwise.
void ControlerEnteteNetBase(TNetBase& ABase, int32_t ACode, const TypeVersion& AVersionFichier);

// Tries the modes in order, closing the file before each: with ACreerSiAbsent
// (states 2 and 6) a missing file is created, and a mode works when the open
// or creation reports nothing and raises nothing; otherwise a missing file
// is created only with ACreerPourEcriture (state 12, a raise is a failure),
// else the mode works with the file closed. The mode that worked, after
// which the file is open unless it was missing; GOF_Aucun when none did,
// the file closed.
TypeModeOuvertureFichier OuvrirFichierSelonModes(TFichierNetBase& AFichier,
                                                 const std::vector<TypeModeOuvertureFichier>& AModes,
                                                 bool ACreerSiAbsent, bool ACreerPourEcriture);

// OuvrirFichierSelonModes with the creation rules of ABase's states; an
// empty AModes takes the customisation's default modes. ABase's lock-result
// handler, when it has one, is then told whether a mode worked, with
// AFichier (it may raise, to stop the open or creation).
TypeModeOuvertureFichier OuvrirFichierNetBaseSelonModes(TNetBase& ABase, TFichierNetBase& AFichier,
                                                        std::vector<TypeModeOuvertureFichier> AModes);

// Installs the verifier the customisation makes for ABase
// (IFabriqueVerificateurNetBase); none when it makes none.
void InstallerVerificateurNetBase(TNetBase& ABase);

// Tells AProgression (none: nothing) what the coming read is: "Conversion de
// la base de %s en %s" when the data version is older in its first two
// parts than the application's current version or state 3 is set, else
// "Lecture de la base %s"; then resets it to (number of tables + 1) steps
// and shows it.
void AnnoncerLectureNetBase(TNetBase& ABase, IProgression* AProgression);

// Reads the content of ABase through its file object AFichier, which reads
// through ASource, with the header kind AGenreEntete: event 2, the base's
// checks before the read, state 0 and the Xi base's events held while the
// file object reads (event 3 after its header; before its first command, a
// file older in its first two version parts than the current version is
// refused with EExceptionLectureCommandesSurConversion unless the base
// accepts commands on conversion, and state 14 is included; the items the
// file names looked up through the reading formatter's name translator,
// unless a journal stream is read), every table's post-load reference step,
// the converters' post-read step, the cipher's post-load step, hook 7 after
// a journal stream unless state 9 is set, event 4, the customisation's
// verifier installed, the check after a load (moment 5), the patches
// ("PATCHS CORRECTIFS"), the Xi base's post-load step and the base's check
// after the read, AProgression endless (QLPOInfinie) during the converters
// and from the check to here; then the base marked loaded (state 13) and event 1. The
// errors that did not stop the read, under "Erreur lecture base". The
// conflict, the user's abandon and commands on conversion keep their class;
// every other failure ends as EExceptionAbandonLecture (cause
// ErreurInconnue) with the errors gathered.
[[nodiscard]]
IPtr<IResultat> LireContenuNetBase(TNetBase& ABase, TFichierNetBase& AFichier, IFournisseurFluxLecture& ASource,
                                   uint8_t AGenreEntete, IProgression* AProgression);

// Opens ABase from the file ANom through its file object AFichier: the
// header checked by the customisation's formatter class list (with the
// alternative header kind 2 when AEnteteAlternative, else 1) and judged by
// ControlerEnteteNetBase, the secret manager read given to the base's
// cipher, the header format byte and the data version set to the file's,
// the base renamed, the file opened with AModes
// (OuvrirFichierNetBaseSelonModes), AvantOuverture, the read announced on
// AProgression, the content read through the locked-files source under
// state 11 (LireContenuNetBase; a file left closed by the modes fails with
// "Fichier %s non verrouillé"), the data version set to the current one,
// event 20 and the user parameters, ApresOuverture, ApresLecture, event 5,
// the verifier's end-of-load verification and state 3 cleared. After any
// failure past the header check the file and the base are closed and
// ApresEchecOuverture runs; EExceptionLectureCommandesSurConversion becomes
// EExceptionAbandonLecture (cause ErreurInconnue), and a journal conflicting
// with the initial records (EExceptionLectureConflitCommandeCreationArticleInitial)
// is corrected (CorrigerNetBaseApresConflit), the open then ending with the
// correction's result; a conflict met during the correction itself passes. The errors that did not
// stop the open, gathered under "Erreurs LireBaseDepuisFichiers".
[[nodiscard]] IPtr<IResultat> LireBaseDepuisFichiers(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                                     std::vector<TypeModeOuvertureFichier> AModes,
                                                     bool AEnteteAlternative, IProgression* AProgression = nullptr);

// Options of LireNetBase: the stream holds only a journal of commands; the
// stream is an aggregated one (one length-prefixed block, as a write with
// kOptionEcritureEnBloc gives).
inline constexpr uint8_t kOptionLectureJournalSeul = 1u << 0;
inline constexpr uint8_t kOptionLectureFluxAgglomere = 1u << 1;

// Loads ABase from the stream of ASource (header kind 0) through its file
// object AFichier: state 7 meanwhile, and state 8 unless the stream holds
// only a journal; the content read as LireContenuNetBase, through an
// aggregated-stream source with kOptionLectureFluxAgglomere, else the raw
// stream from its start; the data version set to the current one,
// ApresLecture, event 5 and the verifier's end-of-load verification. The
// errors that did not stop the load, under "Erreurs LireBaseDepuisStream".
[[nodiscard]] IPtr<IResultat> LireNetBase(TNetBase& ABase, TFichierNetBase& AFichier, const IPtr<IFormatter>& ASource,
                                          uint8_t AOptions, IProgression* AProgression);

}  // namespace ql
