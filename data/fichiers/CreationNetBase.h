// Creating a new base: its content initialised in memory, then its file
// created, written, read back and written once more.
//
//   CreerNetBaseNeuve(*netBase, *fichier, nom, {}, progression, nullptr, false);
#pragma once

#include <functional>
#include <vector>

#include "data/format/FichierReseau.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"

namespace ql {

class TNetBase;
class TFichierNetBase;
struct IProgression;

QL_RESOURCESTRING(CreationNetBase_RS_CreationBase, u"Création de la base %s")

// Prepares a new base before its first write (may be none).
using TInitialiseurNetBase = std::function<void(TNetBase&)>;

// Initialises ABase as a new base: header flag bit 1 from ADrapeauEntete, a
// new random secret for its cipher, the writer class's header format byte,
// the current data version (as read); then, with the Xi base's events held,
// AInitialiseur, a new identifier (not announced), every table item's empty
// content prepared and every table's post-load reference step (in table
// order), the check after a load (moment 5), ApresControle, the Xi base's
// tables marked created, event 20 and the user parameters. AComplete also marks the base loaded (state 13),
// installs the customisation's verifier, raises event 1, runs ApresLecture
// and raises events 4, 5 and 6. Any failure closes the base and passes.
void InitialiserNouvelleBase(TNetBase& ABase, const TInitialiseurNetBase& AInitialiseur, bool AComplete,
                             bool ADrapeauEntete);

// Creates the file ANom of the new ABase through its file object AFichier,
// under state 2: the base renamed, the file created or opened with AModes
// (the customisation's when empty), "Création de la base %s" on
// AProgression, the base written whole, read back (header kind 0, through
// the locked-files source under state 11, the read announced on
// AProgression), ApresOuverture, ApresLecture, events 5 and 6, the Xi
// base's tables marked created, and written whole once more. Any failure
// closes the base, runs ApresEchecOuverture and passes.
void CreerFichierNetBase(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                         std::vector<TypeModeOuvertureFichier> AModes, IProgression* AProgression);

// The creation of a base: InitialiserNouvelleBase (not complete), then
// CreerFichierNetBase, whose read marks the base loaded.
void CreerNetBaseNeuve(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                       std::vector<TypeModeOuvertureFichier> AModes, IProgression* AProgression,
                       const TInitialiseurNetBase& AInitialiseur, bool ADrapeauEntete);

}  // namespace ql
