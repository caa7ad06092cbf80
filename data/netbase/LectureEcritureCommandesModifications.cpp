#include "data/netbase/LectureEcritureCommandesModifications.h"

#include "data/netdonnees/CommandeNotification.h"
#include "data/netdonnees/NetException.h"
#include "data/netdonnees/Type_EvenementExecutionCommandes.h"
#include "framework/invocation/interlocuteurs/InvocateurMultiple.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

namespace {

// Empties the work stream when it goes, whatever happened; with
// AGarderBloc its block stays for the next command written (a command is
// small, a block played may not be).
class TViderStreamTravail {
 public:
  explicit TViderStreamTravail(TMemoryStream& AStream, bool AGarderBloc = false)
      : FStream(AStream), FGarderBloc(AGarderBloc) {}
  ~TViderStreamTravail() {
    if (FGarderBloc)
      FStream.SetSize(0);
    else
      FStream.Clear();
  }
  TViderStreamTravail(const TViderStreamTravail&) = delete;
  TViderStreamTravail& operator=(const TViderStreamTravail&) = delete;

 private:
  TMemoryStream& FStream;
  bool FGarderBloc;
};

// The subscribers told around a block, when there is a manager and they
// have subscribers.
IPtr<IAbonneExecutionCommandesSurClient> AbonnesExecutionCommandes(
    TGestionnaireInvocateursMultiples* AGestionnaireEvenement) {
  if (AGestionnaireEvenement == nullptr) return nullptr;
  const IPtr<IInvocateurMultipleInterface> invocateur =
      AGestionnaireEvenement->GetInvocateur<IAbonneExecutionCommandesSurClient>();
  if (invocateur->NombreAbonnes() == 0) return nullptr;
  return invocateur->InvocateurDe<IAbonneExecutionCommandesSurClient>();
}

}  // namespace

TLectureEcritureCommandesModifications::TLectureEcritureCommandesModifications(
    const IPtr<IContexteSerialisation>& AContexte)
    : FContexteSerialisation(AContexte), FNetFormatter(FStreamTravail, FContexteSerialisation) {}

TypeCommandeSerialisee TLectureEcritureCommandesModifications::SerialiserCommande(TCommandeModification& ACommande) {
  if (EnCoursDeJeu()) {
    // The work stream holds the block being played: written apart.
    TMemoryStream flux;
    TNetFormatter formateur(flux, FContexteSerialisation);
    formateur.EcrireCommande(ACommande);
    return {flux.ExtraireBytes(), ACommande.GetActions()};
  }
  TViderStreamTravail vider(FStreamTravail, true);
  FNetFormatter.EcrireCommande(ACommande);
  return {FStreamTravail.Bytes(), ACommande.GetActions()};
}

void TLectureEcritureCommandesModifications::JouerBloc(const TBloc& ABloc,
                                                       TGestionnaireInvocateursMultiples* AGestionnaireEvenement,
                                                       bool AEstEmetteur, bool ASauterNotifications) {
  if (ABloc.empty()) return;
  TViderStreamTravail vider(FStreamTravail);
  FStreamTravail.WriteBuffer(ABloc.data(), static_cast<int64_t>(ABloc.size()));
  FStreamTravail.SetPosition(0);
  if (const IPtr<IAbonneExecutionCommandesSurClient> abonnes = AbonnesExecutionCommandes(AGestionnaireEvenement))
    abonnes->SurAvantExecutionCommandes(AEstEmetteur);
  while (FStreamTravail.GetPosition() < FStreamTravail.GetSize()) {
    const IPtr<TCommandeModification> commande = FNetFormatter.LireCommandeSuivante();
    IPtr<ICommandeNotification> notification;
    if (ASauterNotifications && Supports<ICommandeNotification>(IPtr<IInterface>(commande), notification)) continue;
    // A command's result is not examined: a command without its item does
    // nothing here.
    (void)commande->Executer();
  }
  if (const IPtr<IAbonneExecutionCommandesSurClient> abonnes = AbonnesExecutionCommandes(AGestionnaireEvenement))
    abonnes->SurApresExecutionCommandes(AEstEmetteur);
}

void TLectureEcritureCommandesModifications::JouerListe(std::deque<TBloc>& AListe,
                                                        TGestionnaireInvocateursMultiples* AGestionnaireEvenement,
                                                        bool ASauterNotifications) {
  while (!AListe.empty()) {
    JouerBloc(AListe.front(), AGestionnaireEvenement, false, ASauterNotifications);
    AListe.pop_front();
  }
}

void TLectureEcritureCommandesModifications::JouerEnAttente(TGestionnaireInvocateursMultiples* AGestionnaireEvenement) {
  JouerListe(FBufferCommandesNonJoueesCarTransaction, AGestionnaireEvenement, false);
  if (!FMajVerrouillee) JouerListe(FBufferCommandes, AGestionnaireEvenement, false);
}

template <class F>
void TLectureEcritureCommandesModifications::ArretClientSurEchec(F&& AJouer) {
  try {
    AJouer();
  } catch (const EExceptionTraitementCommandeSousTransaction&) {
    throw;
  } catch (const EExceptionArretClientNecessaire&) {
    throw;
  } catch (const std::exception& e) {
    throw EExceptionArretClientNecessaire(Creer<TErreur>(MessageException(e)));
  }
}

void TLectureEcritureCommandesModifications::LireCommandes(const TBloc& AFluxCommandes,
                                                           TGestionnaireInvocateursMultiples* AGestionnaireEvenement,
                                                           bool AEstEmetteur) {
  if (FMajVerrouillee || EnCoursDeJeu()) {
    FBufferCommandes.push_back(AFluxCommandes);
    return;
  }
  bool joue = false;
  try {
    ArretClientSurEchec([&] {
      JouerEnAttente(AGestionnaireEvenement);
      JouerBloc(AFluxCommandes, AGestionnaireEvenement, AEstEmetteur, false);
      joue = true;
      // The blocks received while this one was played.
      if (!FMajVerrouillee) JouerListe(FBufferCommandes, AGestionnaireEvenement, false);
    });
  } catch (const EExceptionTraitementCommandeSousTransaction&) {
    // A buffered block received during the play stays where it is; this
    // block waits whole, after the blocks received before it.
    if (joue) return;
    (FBufferCommandes.empty() ? FBufferCommandesNonJoueesCarTransaction : FBufferCommandes).push_back(AFluxCommandes);
  }
}

void TLectureEcritureCommandesModifications::DeverrouillerMAJ(
    TGestionnaireInvocateursMultiples* AGestionnaireEvenement) {
  try {
    ArretClientSurEchec([&] { JouerListe(FBufferCommandes, AGestionnaireEvenement, true); });
  } catch (const EExceptionTraitementCommandeSousTransaction&) {
    // The blocks left wait for the end of the transaction.
  }
  FMajVerrouillee = false;
}

void TLectureEcritureCommandesModifications::ExecuterCommandesNonTraiteesCarTransaction(
    TGestionnaireInvocateursMultiples* AGestionnaireEvenement) {
  if (EnCoursDeJeu()) return;
  try {
    ArretClientSurEchec([&] { JouerEnAttente(AGestionnaireEvenement); });
  } catch (const EExceptionTraitementCommandeSousTransaction&) {
    // Another transaction is open: the blocks left wait for its end.
  }
}

}  // namespace ql
