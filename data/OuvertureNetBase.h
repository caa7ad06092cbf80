// The first steps of opening a base file: judging the code of its header
// check, and opening the file in the first of a list of modes that works.
#pragma once

#include <cstdint>
#include <vector>

#include "data/FichierReseau.h"
#include "framework/application/Type_Version.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Chaine.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

class TNetBase;
class TFichierNetBase;

QL_RESOURCESTRING(OuvertureNetBase_RS_FichierInvalide, u"Fichier invalide")
QL_RESOURCESTRING(OuvertureNetBase_RS_FichierNonOuvert,
                  u"La base est en cours d'utilisation ou vos droits sur le fichier sont insuffisants.")
QL_RESOURCESTRING(OuvertureNetBase_RS_FichierAbsent, u"Le fichier n'existe pas !")
QL_RESOURCESTRING(OuvertureNetBase_RS_FichierNonVerrouille, u"Fichier %s non verrouillé")
QL_RESOURCESTRING(OuvertureNetBase_RS_ErreursLecture, u"Erreurs LireBaseDepuisFichiers")
QL_RESOURCESTRING(OuvertureNetBase_RS_ErreurLectureBase, u"Erreur lecture base")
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
// empty AModes takes the customisation's default modes.
TypeModeOuvertureFichier OuvrirFichierNetBaseSelonModes(TNetBase& ABase, TFichierNetBase& AFichier,
                                                        std::vector<TypeModeOuvertureFichier> AModes);

// Opens ABase from the file ANom through its file object AFichier: the
// header checked by the customisation's formatter class list (with the
// alternative header kind 2 when AEnteteAlternative, else 1) and judged by
// ControlerEnteteNetBase, the data version set to the file's, the base
// renamed, the file opened with AModes (OuvrirFichierNetBaseSelonModes) and
// its content read under state 11, then the data version set to the
// current one, state 3 cleared and event 5 raised. A file left closed by
// the modes fails with "Fichier %s non verrouillé", and a read error with
// its errors under "Erreur lecture base", both as EExceptionAbandonLecture
// (cause ErreurInconnue), as does EExceptionLectureCommandesSurConversion;
// after any failure past the header check the file and the base are
// closed. The errors that did not stop the open, gathered under "Erreurs
// LireBaseDepuisFichiers"; none here yet.
IPtr<IResultat> LireBaseDepuisFichiers(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                       std::vector<TypeModeOuvertureFichier> AModes, bool AEnteteAlternative);

}  // namespace ql
