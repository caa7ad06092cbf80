// The outbox services of the sent-mail base: the connected sender records
// the mails it sent (the records, and each body compressed, enciphered
// under the sender's content key and written into the base's file store),
// lists them, reads their summaries and contents, and reports recipient
// statuses, at once or queued and applied in batches while the program is
// idle. The asynchronous twin forwards each operation and answers through
// the caller's callback.
//
//   CreerService<TServiceGestionBoiteEnvoiEMail>(services, netBase);
//   CreerService<TServiceGestionBoiteEnvoiEMailAsync>(services, netBase->GetBaseBBEE());
//
// A mail is only ever shown to the sender it is filed under, and only when
// its body opens under the connected sender's content key: a caller who
// reset an account (and so holds a fresh content key) sees none of the mail
// recorded before. Every update needs an issued token and changes only the
// connected sender's mails. Input is bounded (the limits below) and refused
// before anything is stored. Main thread only, as the base.
#pragma once

#include <cstdint>
#include <vector>

#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include "framework/boucle/ServicesApplication.h"
#include "data/monofichier/SystemeFichiersVirtuel.h"
#include "framework/chiffrement/I_Chiffreur.h"

namespace ql {

class TNetBaseBBEE;

QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_NonAutorise,
                  u"Vous n'êtes pas autorisé à effectuer cette opération")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalAjout_SDS, u"%0:s pendant l'ajout de %1:d e-mails pour %2:s")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalContenu_SS,
                  u"%0:s pendant la demande de contenu de l'e-mail %1:s")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalInfos_SD,
                  u"%0:s pendant la demande d'informations de %1:d e-mails")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalListe_S, u"%0:s pendant la demande des e-mails")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalListeDates_S,
                  u"%0:s pendant la demande des e-mails entre deux dates")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalStatut_SSS,
                  u"%0:s pendant la modification du statut du destinataire %1:s de l'e-mail %2:s")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalStatuts_SD,
                  u"%0:s pendant la modification du statuts de %1:d destinataires")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_JournalStatutsIgnores_DD,
                  u"%0:d statuts de destinataires sur %1:d ignorés : e-mails inconnus ou d'un autre expéditeur")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_TropDEmails_D, u"Trop d'e-mails dans un seul appel (%0:d au plus)")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_TropDeDestinataires_SD,
                  u"Trop de destinataires pour l'e-mail %0:s (%1:d au plus)")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_CorpsTropGrand_SD,
                  u"Le corps de l'e-mail %0:s est trop grand (%1:d octets au plus)")
QL_RESOURCESTRING(ServiceGestionBoiteEnvoiBBEE_RS_FileStatutsPleine_D,
                  u"Trop de statuts de destinataires en attente (%0:d au plus)")

// Our limits on what a caller hands over: a mail's body (its UTF-8 bytes,
// also the cap when a stored body is inflated), a mail's recipients over
// the three kinds, a call's mails, and the status reports waiting in the
// queue (a call that would pass it is refused whole).
inline constexpr int32_t kTailleMaxCorpsEmailBBEE = 16 * 1024 * 1024;
inline constexpr int32_t kNombreMaxDestinatairesEmailBBEE = 1000;
inline constexpr int32_t kNombreMaxEmailsParAppelBBEE = 500;
inline constexpr int32_t kNombreMaxStatutsEnAttenteBBEE = 100000;
// The reports applied in one idle round.
inline constexpr int32_t kTailleLotStatutsBBEE = 100;

// The path of the body of the mail of Ident AIdent:
// "/CorpsEmail/0001/A2/F3" for 0x0001A2F3.
[[nodiscard]] String CheminCorpsEmailBBEE(uint32_t AIdent);

// A status report waiting in the queue, with the sender whose token made it.
struct TypeStatutEnAttenteBBEE {
  uint32_t NumeroExpediteur = 0;
  TypeNouveauStatutDestinataire Statut;
};

struct IServiceQuorlane_MiseAJourEMail : virtual IServiceQuorlane {
  static constexpr TGUID IID = QL_GUID("{5C0F3B2E-9A47-4D6B-8E21-7F3A9C5D1B64}");

  // Appends the reports to the queue.
  virtual void Ajouter(const std::vector<TypeStatutEnAttenteBBEE>& AStatuts) = 0;
};

class TServiceGestionBoiteEnvoiEMail;

// The queue of status reports: one batch of kTailleLotStatutsBBEE applied
// each round, in one transaction; a failed batch is journalled and lost.
class TServiceQuorlane_MiseAJourEMail
    : public TImplemente<TServiceQuorlaneNonReentrant, IServiceQuorlane_MiseAJourEMail> {
  QL_CLASSE(TServiceQuorlane_MiseAJourEMail, TServiceQuorlaneNonReentrant)

 public:
  explicit TServiceQuorlane_MiseAJourEMail(TServiceGestionBoiteEnvoiEMail* AService) : FService(AService) {}

  bool Executer() override;
  void Ajouter(const std::vector<TypeStatutEnAttenteBBEE>& AStatuts) override;
  [[nodiscard]] size_t NombreEnAttente() const { return FStatuts.size(); }
  // The service is going: nothing is applied any more.
  void Detacher() { FService = nullptr; }

 private:
  TServiceGestionBoiteEnvoiEMail* FService;
  std::vector<TypeStatutEnAttenteBBEE> FStatuts;
  size_t FDebut = 0;  // the first waiting report of FStatuts
};

class TServiceGestionBoiteEnvoiEMail : public TImplemente<TServiceBBEE, IServiceGestionBoiteEnvoiEMail> {
  QL_CLASSE(TServiceGestionBoiteEnvoiEMail, TServiceBBEE)

 public:
  // The connected-user manager comes from the base's extensions (none
  // raises "Extension non recensée"); the bodies go to ANetBase's store,
  // read when used. The status queue is registered for the idle rounds.
  TServiceGestionBoiteEnvoiEMail(TListeProxiesServicesInvocables* AListeProxies, TNetBaseBBEE* ANetBase);
  ~TServiceGestionBoiteEnvoiEMail() override;

  std::vector<String> DemanderListeEmails() override;
  TableauInfoCourriersEnvoyes DemanderInfoEmails(const std::vector<String>& AEmails) override;
  TypeInfoCourrierEnvoye DemanderContenuCourrierEnvoye(const String& AMessageId) override;
  void AjouterEmails(const TypeCourriersSmtp& AEmails) override;
  void ModifierStatutDestinataire(const String& AMessageId, const String& AAdresseDestinataire,
                                  TypeStatutDestinataire ANouveauStatut) override;
  void ModifierMessageId(const String& AMessageId, const String& ANouveauMessageId) override;
  std::vector<String> DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin) override;
  void ModifierStatutsDestinataires(const TypeNouveauxStatutsDestinataire& ANouveauxStatuts) override;

  [[nodiscard]] const IPtr<TServiceQuorlane_MiseAJourEMail>& GetFileStatuts() const { return FFileStatuts; }
  // Applies one batch in one transaction (the queue calls it); the reports
  // of mails unknown or filed under another sender are skipped and counted
  // in a journal line.
  void AppliquerStatuts(const std::vector<TypeStatutEnAttenteBBEE>& AStatuts);

 protected:
  // Open to every kind of client.
  void DeclarerProxies() override;

 private:
  struct TExpediteurConnecte {
    uint32_t Numero = 0;
    String Adresse;  // in clear
    IPtr<IChiffreur> Chiffreur;  // over the content key; nil unless asked
  };
  [[nodiscard]] TExpediteurConnecte ExpediteurConnecte(bool AAvecChiffreur) const;
  [[nodiscard]] TSystemeFichiersVirtuel& Stockage() const;
  // The body's clear bytes, or false when it does not open under
  // AChiffreur (absent, not deciphering, not inflating under the cap).
  [[nodiscard]] bool EssayerLireCorps(const TypeEmail& AEmail, IChiffreur& AChiffreur,
                                      std::vector<uint8_t>& AOctets) const;
  // The same over the stored bytes AChiffre.
  [[nodiscard]] static bool EssayerOuvrirCorps(const TypeEmail& AEmail, const TBytesSfv& AChiffre,
                                               IChiffreur& AChiffreur, std::vector<uint8_t>& AOctets);
  [[nodiscard]] TypeInfoCourrierEnvoye Resume(const TypeEmail& AEmail, const TExpediteurConnecte& AExpediteur) const;
  // The connected sender's MessageIds among AMessageIds whose body opens.
  [[nodiscard]] std::vector<String> FiltrerOuvrables(const std::vector<String>& AMessageIds,
                                                     const TExpediteurConnecte& AExpediteur) const;
  // Applies the report when its mail is filed under AExpediteur: false
  // (nothing changed) otherwise.
  bool AppliquerStatut(uint32_t AExpediteur, const TypeNouveauStatutDestinataire& AStatut);
  // The number of the mail of AMessageId filed under AExpediteur; an unknown
  // one raises the table's missing-record error, a foreign one "Vous n'êtes
  // pas autorisé à effectuer cette opération".
  [[nodiscard]] uint32_t EmailDeLExpediteur(const String& AMessageId, uint32_t AExpediteur) const;
  static void VerifierEmails(const TypeCourriersSmtp& AEmails);

  TNetBaseBBEE* FNetBase;
  IPtr<IGestionUtilisateurConnecteBBEE> FConnecte;
  IPtr<TServiceQuorlane_MiseAJourEMail> FFileStatuts;
};

class TServiceGestionBoiteEnvoiEMailAsync : public TImplemente<TServiceBBEE, IServiceGestionBoiteEnvoiEMailAsync> {
  QL_CLASSE(TServiceGestionBoiteEnvoiEMailAsync, TServiceBBEE)

 public:
  using TImplemente::TImplemente;

  void DemanderListeEmails(const IPtr<ICallbackReceptionListeEmails>& ACallback) override;
  void DemanderInfoEmails(const std::vector<String>& AEmails,
                          const IPtr<ICallbackReceptionInfoEmails>& ACallback) override;
  void DemanderContenuCourrierEnvoye(const String& AMessageId,
                                     const IPtr<ICallbackReceptionContenuCourrierEnvoye>& ACallback) override;
  void AjouterEmails(const TypeCourriersSmtp& AEmails, const IPtr<ICallbackMinimaleServiceBEE>& ACallback) override;
  void DemanderListeEmailsParDate(TDateTime ADateDebut, TDateTime ADateFin,
                                  const IPtr<ICallbackReceptionListeEmails>& ACallback) override;
  void ModifierStatutsDestinataires(const TypeNouveauxStatutsDestinataire& ANouveauxStatuts,
                                    const IPtr<ICallbackMinimaleServiceBEE>& ACallback) override;

 protected:
  // Open to every kind of client, asynchronous.
  void DeclarerProxies() override;

 private:
  // Runs AEtapes over the base's outbox service; a failure goes to
  // ACallback's SurErreur.
  template <class F>
  void Transmettre(const IPtr<ICallbackServiceBEE>& ACallback, F&& AEtapes);
};

}  // namespace ql
