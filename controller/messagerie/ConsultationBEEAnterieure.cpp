/*
 * Answers queries on the previous school year's sent mail by loading that year's store into a
 * second, short-lived base. Each query goes through BoiteEnvoi, which has Ouvrir load the store if
 * needed, has Prolonger push back the closing date, then hands out the outbox service of the
 * loaded base. FNetBase being set means that the store is loaded; a failed opening ends in Fermer
 * to keep this true. The NetBase holds a plain pointer to FMonoFichier, hence the order in Fermer:
 * NetBase unlinked first, store destroyed last.
 */
#include "controller/messagerie/ConsultationBEEAnterieure.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "controller/messagerie/GestionBaseBBEE.h"
#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "data/fichiers/CreationNetBase.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/texte/ConversionChaine.h"

namespace ql {

void TTachePlanifieeFermetureBEEAnterieure::ExecuterTache() { FConsultation.Fermer(); }

TConsultationBEEAnterieure::TConsultationBEEAnterieure(IPtr<TInstanciateurBaseBBEE> AInstanciateur,
                                                       IPtr<IGestionUtilisateurConnecteBBEE> AConnecte,
                                                       IPtr<IGestionJetonsLoginBBEE> AJetons,
                                                       IPtr<IJournalisationBEE> AJournal, StringView AChemin,
                                                       std::function<TDateTime()> AHorloge,
                                                       TOptionsMonoFichierMft AOptions)
    : TImplemente(true),
      FInstanciateur(std::move(AInstanciateur)),
      FConnecte(std::move(AConnecte)),
      FJetons(std::move(AJetons)),
      FJournal(std::move(AJournal)),
      FOptions(std::move(AOptions)),
      FChemin(AChemin),
      FTacheFermeture(Creer<TTachePlanifieeFermetureBEEAnterieure>(*this, std::move(AHorloge))) {
  // Only the date is set here; Prolonger is what activates the task. Dates count in days, so ten
  // minutes are 10 / 1440, about 0.0069.
  FTacheFermeture->SetDateReference(FTacheFermeture->Maintenant() +
                                    kMinutesFermetureBEEAnterieure / (24.0 * 60.0));
}

TConsultationBEEAnterieure::~TConsultationBEEAnterieure() {
  // The task refers back to this object, so it is stopped before anything it would touch goes
  // away.
  FTacheFermeture->SetActif(false);
  Fermer();
}

// Closing first matters: Ouvrir returns at once while a base is loaded, and would go on answering
// from the old path.
void TConsultationBEEAnterieure::SetFichier(StringView AChemin) {
  Fermer();
  FChemin = String(AChemin);
}

// An unreachable path counts as a missing file, since the error code is dropped instead of thrown.
bool TConsultationBEEAnterieure::PeutConsulter() {
  std::error_code erreur;
  return !FChemin.empty() && std::filesystem::is_regular_file(StringVersUtf8(FChemin), erreur);
}

bool TConsultationBEEAnterieure::Ouvrir() {
  if (FNetBase) return true;
  if (!PeutConsulter()) return false;
  bool ouverte = false;
  // Remembers whether the write prohibition was obtained, so that it is released only in that
  // case, and before Fermer destroys the store.
  bool interdite = false;
  try {
    FMonoFichier = std::make_unique<TMonoFichierTransactionnel>(mftAutonome, "", StringVersUtf8(FChemin), 0, FOptions);
    interdite = FMonoFichier->InterdireEcriture(true);
    if (!FMonoFichier->EstVide()) {
      TBaseXi* base = nullptr;
      IPtr<TNetBase> netBase;
      FInstanciateur->InstancierBase(1, base, netBase);
      FNetBase = IPtr<TNetBaseBBEE>(dynamic_cast<TNetBaseBBEE*>(netBase.Get()));
      if (!FNetBase) throw Exception(u"TConsultationBEEAnterieure : base d'un autre genre");
      // The current base's tokens and connected sender: the caller's
      // identity of this year applies to last year's mail.
      TDictionnaireExtensions& extensions = FNetBase->GetBaseBBEE()->GetDictionnaireExtensions();
      extensions.AjouterExtension(IGestionJetonsLoginBBEE::IID, FJetons);
      extensions.AjouterExtension(IGestionUtilisateurConnecteBBEE::IID, FConnecte);
      if (FJournal) extensions.AjouterExtension(IJournalisationBEE::IID, FJournal);
      FNetBase->SetMonoFichier(FMonoFichier.get());
      std::vector<uint8_t> contenu;
      bool avecCommandes = false;
      // The batches are read along with the image but never compacted into it, so avecCommandes is
      // not used afterwards.
      if (LireContenuMonoFichierBBEE(*FMonoFichier, contenu, avecCommandes)) {
        ChargerNetBaseBBEE(*FNetBase, contenu);
      } else {
        InitialiserNouvelleBase(*FNetBase, {}, true, false);  // a store without image: an empty base
      }
      FInstanciateur->CompleterBase(*FNetBase);
      ouverte = true;
    }
  } catch (const std::exception&) {
    ouverte = false;
  }
  if (FMonoFichier && interdite) FMonoFichier->AutoriserEcriture();
  // A failure after FNetBase was set would leave a half-loaded base that the next call takes for a
  // good one; Fermer drops it.
  if (!ouverte) Fermer();
  return ouverte;
}

// Restarts the full delay at each query: one at 09:00 sets the closing at 09:10, another at 09:07
// moves it to 09:17.
void TConsultationBEEAnterieure::Prolonger() {
  FTacheFermeture->SetActif(false);
  FTacheFermeture->SetDateReference(FTacheFermeture->Maintenant() + kMinutesFermetureBEEAnterieure / (24.0 * 60.0));
  FTacheFermeture->SetActif(true);
}

// May be called when nothing is open, and again after a partial opening: each part is tested on
// its own.
void TConsultationBEEAnterieure::Fermer() {
  if (FNetBase) {
    FNetBase->Fermer();
    FNetBase->GetInterlocuteur()->GetServices()->Vider();
    FNetBase->SetTransactionCourante(nullptr);
    FNetBase->SetMonoFichier(nullptr);
    FNetBase = nullptr;
  }
  FMonoFichier.reset();
}

// Null covers both a store that cannot be opened and a caller without a sender account; the
// closing date is pushed back in the second case too.
IPtr<IServiceGestionBoiteEnvoiEMail> TConsultationBEEAnterieure::BoiteEnvoi() {
  if (!Ouvrir()) return nullptr;
  Prolonger();
  // A caller without a valid token is refused here; one who had no sender
  // account last year finds no mail rather than a refusal.
  const TypeLoginOffusque adresse = FConnecte->GetAdresseExpediteur();
  TBaseXiBBEE& base = *FNetBase->GetBaseBBEE();
  if (base.Expediteurs().ChercherNumeroParAdresse(adresse) == 0) return nullptr;
  return GetServiceBBEE<IServiceGestionBoiteEnvoiEMail>(base);
}

// Like the three queries below, turns a null outbox into an empty answer and keeps the service
// only for the call, as Fermer empties the base's services.
std::vector<String> TConsultationBEEAnterieure::DemanderListeEmails() {
  const IPtr<IServiceGestionBoiteEnvoiEMail> boite = BoiteEnvoi();
  return boite ? boite->DemanderListeEmails() : std::vector<String>{};
}

TableauInfoCourriersEnvoyes TConsultationBEEAnterieure::DemanderInfoEmails(const std::vector<String>& AEmails) {
  const IPtr<IServiceGestionBoiteEnvoiEMail> boite = BoiteEnvoi();
  return boite ? boite->DemanderInfoEmails(AEmails) : TableauInfoCourriersEnvoyes{};
}

TypeInfoCourrierEnvoye TConsultationBEEAnterieure::DemanderContenuCourrierEnvoye(const String& AMessageId) {
  const IPtr<IServiceGestionBoiteEnvoiEMail> boite = BoiteEnvoi();
  return boite ? boite->DemanderContenuCourrierEnvoye(AMessageId) : TypeInfoCourrierEnvoye{};
}

std::vector<String> TConsultationBEEAnterieure::DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) {
  const IPtr<IServiceGestionBoiteEnvoiEMail> boite = BoiteEnvoi();
  return boite ? boite->DemanderListeEmailsParDate(ADateDebut, ADateFin) : std::vector<String>{};
}

}  // namespace ql
