// The correction of a base whose journal conflicts with its initial
// records: the base is opened again with the journal replayed as a
// correction, written whole into memory and loaded back from there. The
// file keeps its journal until the next full write of the own file.
#pragma once

#include <cstdint>
#include <vector>

#include "data/format/FichierReseau.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

class TNetBase;
class TFichierNetBase;
struct IProgression;

QL_RESOURCESTRING(CorrectionNetBase_RS_Chargement, u"Chargement base en cours ...")
QL_RESOURCESTRING(CorrectionNetBase_RS_Detection, u"Détection problèmes. Correction en cours ...")
QL_RESOURCESTRING(CorrectionNetBase_RS_Ecriture, u"Ecriture base en cours ...")

// The states of a correction (besides 17, the journal replayed as a
// correction, and 18, the corrected base loaded back): 19 and 21 during its
// open, 9 and 20 while it is loaded back (9 also keeps the open's journal
// and interlocutor steps from running).
inline constexpr int32_t kEtatNetBaseRechargementInterne = 9;
inline constexpr int32_t kEtatNetBaseOuvertureCorrection = 19;
inline constexpr int32_t kEtatNetBaseRechargementCorrige = 20;
inline constexpr int32_t kEtatNetBaseCorrectionEnCours = 21;

// Runs the correction of ABase with the arguments of the open that met the
// conflict: states 17, 19 and 21 around the open again (LireBaseDepuisFichiers),
// "Chargement base en cours ..." with the secondary text "Détection
// problèmes. Correction en cours ..." on AProgression; then the base
// written whole into a memory stream ("Ecriture base en cours ...", write
// mode 2) and loaded back from it ("Chargement base en cours ...") under
// states 18, 9 and 20. The results of the open and of the load, gathered.
[[nodiscard]]
IPtr<IResultat> CorrigerNetBaseApresConflit(TNetBase& ABase, TFichierNetBase& AFichier, const String& ANom,
                                            const std::vector<TypeModeOuvertureFichier>& AModes,
                                            bool AEnteteAlternative, IProgression* AProgression);

}  // namespace ql
