// The limiter of answers to presence requests (the discovery datagrams of
// the local network): how many answers a second, how long the silence that
// follows a burst, and the saturation events recorded when such a silence
// begins.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/signalement/XiEvenementLimitationDemandeDePresence.h"
#include "framework/base/Chaine.h"
#include "framework/base/ChaineRessource.h"
#include "framework/base/Classe.h"
#include "framework/objets/Interface.h"
#include "framework/valeurs/HorlogeTicks.h"
#include "framework/valeurs/Type_DateTime.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(LimitationDemandeDePresence_RS_SaturationReseauLocal, u"Saturation du serveur sur le réseau local")

// What a counter of answers decides for one more answer.
enum class DecisionSignalerPresence : uint8_t { Autorise, Refuse, DebutLimitation };

// Counts answers within each second of a tick clock: at most AMaximum a
// second; the first one refused starts a limitation period of ADelaiSecondes
// (0: the rest of the second) during which every answer is refused.
class TCompteurSignalerPresence {
 public:
  TCompteurSignalerPresence(uint32_t AMaximum, uint32_t ADelaiSecondes) : FMaximum(AMaximum), FDelaiSecondes(ADelaiSecondes) {}

  DecisionSignalerPresence Autoriser(int64_t ATickMs);
  // Whether one more answer would pass now, without counting it.
  bool PeutAutoriser(int64_t ATickMs);
  bool EnLimitation() const { return FEnLimitation; }

 private:
  void AvancerA(int64_t ATickMs);

  uint32_t FMaximum;
  uint32_t FDelaiSecondes;
  uint32_t FNombreDansSecondeCourante = 0;
  int64_t FSecondeCourante = -1;
  bool FEnLimitation = false;
  int64_t FFinLimitationMs = 0;
};

class TLimitationDemandeDePresence : public TObject {
  QL_CLASSE(TLimitationDemandeDePresence, TObject)

 public:
  // AHorloge: the clock of AutoriserSignalerPresence (nil: the system's).
  explicit TLimitationDemandeDePresence(IPtr<IHorlogeTicks> AHorloge = nullptr);

  // Counts one answer against the limits; false when it must not be sent. A
  // refusal that starts a limitation period records a saturation event.
  // Main thread.
  bool AutoriserSignalerPresence();

  // Records a saturation event at AHeure. Main thread.
  void AjouterEvenementLimitation(TDateTime AHeure);
  // The time of every saturation event, latest first.
  std::vector<TDateTime> ListeEvenementsLimitationDemandeDePresence() const;
  // The HTML table of the saturation events, latest first (date in the
  // short date pattern, time of day), for the connection report; the empty
  // text when there is none.
  String ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence() const;

  uint32_t FNombreSignalerPresenceParSecondeMaximum = 5;
  uint32_t FDelaiLimitationPourLesDemandesDePresenceEnSecondes = 10;

 private:
  IPtr<IHorlogeTicks> FHorloge;
  // Made again when the limits change, so that the counts follow them.
  TCompteurSignalerPresence FCompteur;
  uint32_t FMaximumCompteur;
  uint32_t FDelaiCompteur;
  // The saturation events, owned.
  IPtr<TXiEvenementLimitationDemandeDePresence> FTableEvenementLimitationDemandeDePresence;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
