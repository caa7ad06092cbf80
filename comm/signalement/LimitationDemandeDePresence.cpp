/*
 * Limits presence answers by counting them within each second and imposing a silence after a
 * burst. AutoriserSignalerPresence refreshes the counter if the limits changed, reads the clock
 * once, asks the counter and records an event only for the refusal that opens a silence. The
 * recorded times are then listed or rendered as HTML.
 */
#include "comm/signalement/LimitationDemandeDePresence.h"

#include "framework/objets/ObjetInterfacable.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

// Brings the state up to ATickMs before a decision. The end tick of a silence is already outside
// it. Seconds are those of the tick clock, not a sliding window: with a maximum of 5, five answers
// at 1900 ms and five more at 2000 ms all pass.
void TCompteurSignalerPresence::AvancerA(int64_t ATickMs) {
  if (FEnLimitation && ATickMs >= FFinLimitationMs) FEnLimitation = false;
  const int64_t seconde = ATickMs / 1000;
  if (seconde != FSecondeCourante) {
    FSecondeCourante = seconde;
    FNombreDansSecondeCourante = 0;
  }
}

// Counts nothing, but is not const because it may end a silence or reset the count on the way.
bool TCompteurSignalerPresence::PeutAutoriser(int64_t ATickMs) {
  AvancerA(ATickMs);
  return !FEnLimitation && FNombreDansSecondeCourante < FMaximum;
}

DecisionSignalerPresence TCompteurSignalerPresence::Autoriser(int64_t ATickMs) {
  AvancerA(ATickMs);
  if (FEnLimitation) return DecisionSignalerPresence::Refuse;
  if (FNombreDansSecondeCourante < FMaximum) {
    ++FNombreDansSecondeCourante;
    return DecisionSignalerPresence::Autorise;
  }
  // This refusal is reported apart from the following ones, so each silence is signalled once.
  // With a maximum of 5 and a delay of 10, a sixth request at 12300 ms silences answers until
  // 22300 ms; with a delay of 0, until 13000 ms.
  FEnLimitation = true;
  // A period of 0 seconds silences the rest of the current second.
  FFinLimitationMs =
      FDelaiSecondes == 0 ? (FSecondeCourante + 1) * 1000 : ATickMs + static_cast<int64_t>(FDelaiSecondes) * 1000;
  return DecisionSignalerPresence::DebutLimitation;
}

// The two public limits are declared before the counter, so their default values are set when it
// is built from them.
TLimitationDemandeDePresence::TLimitationDemandeDePresence(IPtr<IHorlogeTicks> AHorloge)
    : FHorloge(HorlogeTicksOuSysteme(std::move(AHorloge))),
      FCompteur(FNombreSignalerPresenceParSecondeMaximum, FDelaiLimitationPourLesDemandesDePresenceEnSecondes),
      FMaximumCompteur(FNombreSignalerPresenceParSecondeMaximum),
      FDelaiCompteur(FDelaiLimitationPourLesDemandesDePresenceEnSecondes),
      FTableEvenementLimitationDemandeDePresence(Creer<TXiEvenementLimitationDemandeDePresence>()) {}

bool TLimitationDemandeDePresence::AutoriserSignalerPresence() {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The limits are public fields, so a change is only noticed here, at the next request. The new
  // counter starts empty: a silence under way ends and the current second's count is dropped.
  if (FMaximumCompteur != FNombreSignalerPresenceParSecondeMaximum ||
      FDelaiCompteur != FDelaiLimitationPourLesDemandesDePresenceEnSecondes) {
    FMaximumCompteur = FNombreSignalerPresenceParSecondeMaximum;
    FDelaiCompteur = FDelaiLimitationPourLesDemandesDePresenceEnSecondes;
    FCompteur = TCompteurSignalerPresence(FMaximumCompteur, FDelaiCompteur);
  }
  const int64_t tick = FHorloge->GetTickCountMs();
  const DecisionSignalerPresence decision = FCompteur.Autoriser(tick);
  // The tick that decided also dates the event, so both refer to the same instant.
  if (decision == DecisionSignalerPresence::DebutLimitation) AjouterEvenementLimitation(TickCountEnDateTime(tick, false));
  return decision == DecisionSignalerPresence::Autorise;
}

void TLimitationDemandeDePresence::AjouterEvenementLimitation(TDateTime AHeure) {
  QL_VERIFIER_SEQUENCE(FSequence);
  TypeEvenementLimitationDemandeDePresence evenement;
  evenement.HeureEvenement = AHeure;
  FTableEvenementLimitationDemandeDePresence->Ajouter(evenement);
}

std::vector<TDateTime> TLimitationDemandeDePresence::ListeEvenementsLimitationDemandeDePresence() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  return FTableEvenementLimitationDemandeDePresence->ListeHeures();
}

String TLimitationDemandeDePresence::ProduireChainePourAffichageHTMLEvenementLimitationDemandeDePresence() const {
  QL_VERIFIER_SEQUENCE(FSequence);
  const std::vector<TDateTime> evenements = ListeEvenementsLimitationDemandeDePresence();
  if (evenements.empty()) return {};
  String html = u"<BR><TABLE cellspacing=\"0\" cellpadding=\"0\" width=300px><TR><TD COLSPAN=2 class=titreborddroit>" +
                ChargerChaineRessource(LimitationDemandeDePresence_RS_SaturationReseauLocal) + u"</TD></TR>";
  for (const TDateTime heure : evenements) {
    html += u"<TR><TD class=contenubordgauche >" + FormatDateTime(u"ddddd", heure) +
            u"</TD><TD class=contenuborddroit>" + FormatDateTime(u"hh:nn:ss", heure) + u"</TD></TR>";
  }
  html += u"</TABLE><BR>";
  return html;
}

}  // namespace ql
