// The full write of a NetBase: to its own file, which rewrites header,
// parameters and data blocks and leaves the file without journal (this is
// how the journal is compacted), or into a formatter; and the save of the
// own file that announces itself.
//
//   EcrireNetBase(*netBase, *fichier, nullptr, 0, 2, 0, progression);  // own file
//   EnregistrerNetBase(*netBase, *fichier, 2, progression);            // events 10 and 11 around it
#pragma once

#include <cstdint>

#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/Interface.h"
#include "framework/serialisation/resultats/I_Resultat.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

class TNetBase;
class TFichierNetBase;
struct IFormatter;
struct IProgression;
class TStream;

QL_RESOURCESTRING(EcritureNetBase_RS_ErreurEcritureBase, u"Erreur écriture base")
QL_RESOURCESTRING(EcritureNetBase_RS_EnregistrementEnCours, u"Enregistrement base en cours")
QL_RESOURCESTRING(EcritureNetBase_RS_CopieSurBaseOrigine,
                  u"Il est impossible de créer une copie de la base courante sous le nom de la base d'origine (%s)")

// Options of a full write: the base as one length-prefixed block (into a
// formatter); written as a copy (state 10, no identifier); the work session
// left as it is; no control before writing; the own file's content observer
// shown the content about to be replaced, and the new content once in place.
inline constexpr uint8_t kOptionEcritureEnBloc = 1u << 0;
inline constexpr uint8_t kOptionEcritureCopie = 1u << 1;
inline constexpr uint8_t kOptionEcritureSessionInchangee = 1u << 2;
inline constexpr uint8_t kOptionEcritureSansControle = 1u << 3;
inline constexpr uint8_t kOptionEcritureObserverAncienContenu = 1u << 4;
inline constexpr uint8_t kOptionEcritureObserverNouveauContenu = 1u << 5;

// Writes ABase whole through its file object AFichier: into ACible, or to
// the own file when ACible is none (state 14 cleared, state 12 meanwhile,
// the data version recorded as the last full write's). AvantEcriture first,
// state 1 meanwhile, event 12 and the check before a write (moment 12,
// unless kOptionEcritureSansControle) before, and event 17 after success or
// 18 after a failure; the work session is marked saved. Every failure raises EExceptionEcritureFichier
// whose result gathers the errors under "Erreur écriture base".
void EcrireNetBase(TNetBase& ABase, TFichierNetBase& AFichier, IFormatter* ACible, uint8_t AOptions,
                   uint8_t AModeEcriture, TDateTime ADateLimite, IProgression* AProgression);

// EcrireNetBase into a UTF-8 binary formatter over AFlux, with the base's
// serialization context.
void EcrireNetBaseDansFlux(TNetBase& ABase, TFichierNetBase& AFichier, TStream& AFlux, uint8_t AOptions,
                           uint8_t AModeEcriture, TDateTime ADateLimite, IProgression* AProgression);

// Event 10, "Enregistrement base en cours" on the progress, the full write
// of the own file, event 11 (not raised when the write fails).
void EnregistrerNetBase(TNetBase& ABase, TFichierNetBase& AFichier, uint8_t AModeEcriture,
                        IProgression* AProgression);

// Writes a copy of ABase whole to the file ANom through a clone of it
// (TNetBase::Cloner), renamed to ANom, and the clone's file object (a twin of
// AFichier when the clone was given AFichier itself), with AModeEcriture and
// ADateLimite: the file is created (an existing one replaced) and written
// under the clone's state 10 (a copy carries no identifier) after the clone's
// AvantEcriture and check before a write (its result unused). An error result, never raised: ANom naming the
// own file in any letter case ("Il est impossible de créer une copie de la
// base courante sous le nom de la base d'origine (%s)"), the disk of ANom
// not ready (the disk check's text), the creation's error, or the message of
// any failure; a file the copy created and did not complete is deleted. The
// base, its file and its states are left as they were.
[[nodiscard]] IPtr<IResultat> EnregistrerCopieNetBase(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                                      uint8_t AModeEcriture, TDateTime ADateLimite);

}  // namespace ql
