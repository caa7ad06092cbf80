// The authentication service of the sent-mail base: how a product
// application obtains a login token for a sender address, by registering
// the address, proving its recovery key or answering one of its secret
// questions. Every operation answers through its callback; no exception
// leaves one.
//
//   CreerService<TServiceAuthentification>(services, base, interlocuteurBase);
#pragma once

#include "controller/messagerie/bbee/I_GestionUtilisateurConnecteBBEE.h"
#include "controller/messagerie/bbee/I_ServicesBEE.h"
#include "controller/messagerie/bbee/ServicesEnregistrementsBBEE.h"
#include <memory>

#include "controller/securisationcompte/VerrouillageCodePIN.h"
#include "framework/base/Exception.h"

namespace ql {

QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_AdresseInconnue, u"L'adresse d'expéditeur est inconnue.")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_AucuneQuestion,
                  u"Aucune question secrète n'existe pour cette adresse.")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_ReponseIncorrecte, u"La réponse secrète est incorrecte")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_CleIncorrecte,
                  u"La clé de récupération ne correspond pas à cette adresse.")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalAjoutAdresse_SS, u"%0:s pendant l'ajout de l'adresse %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalCreationJeton_SS,
                  u"%0:s pendant la création du jeton pour %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalRecuperationQuestions_SS,
                  u"%0:s pendant la récupération des questions de %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalReinitialisation_SS,
                  u"%0:s pendant la réinitialisation de %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalPartage_SS,
                  u"%0:s pendant la modification du partage de %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalVerificationCle_SS,
                  u"%0:s pendant la vérification de la clé de l'adresse %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalVerificationReponse_SS,
                  u"%0:s pendant la vérification de la réponse secrète de %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalAjoutQuestion_SS,
                  u"%0:s pendant l'ajout d'une question secrète à %1:s")
QL_RESOURCESTRING(ServiceAuthentificationBBEE_RS_JournalReinitialisationAppelant_SS,
                  u"Réinitialisation du compte %0:s demandée par %1:s")

// Failed recovery-key and secret-answer checks of one address, counted
// together: past kNombreMaxEchecsSecretsBBEE in a row, every check of the
// address fails for kDureeVerrouillageSecretsBBEEMs, right secret or not,
// with the message of a wrong one. A secret answer is a low-entropy secret.
inline constexpr uint32_t kNombreMaxEchecsSecretsBBEE = 5;
inline constexpr int64_t kDureeVerrouillageSecretsBBEEMs = 15 * 60 * 1000;

class TServiceAuthentification : public TImplemente<TServiceBBEE, IServiceAuthentification> {
  QL_CLASSE(TServiceAuthentification, TServiceBBEE)

 public:
  // The token manager comes from the base's extensions (none raises
  // "Extension non recensée"). AInterlocuteur serves the calls: tokens are
  // issued for its current caller and withdrawn when that caller goes; none
  // issues them for no caller.
  // AHorloge times the lock-out (nil: the system's ticks).
  TServiceAuthentification(TListeProxiesServicesInvocables* AListeProxies, TBaseXiBBEE* ABase,
                           IPtr<IInterlocuteur> AInterlocuteur = nullptr, IPtr<IHorlogeTicks> AHorloge = nullptr);

  void AjouterAdresseAsync(const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
                           const TypeLoginOffusque& AQuestionSecrete, const TypeMotDePasseOffusque& AReponseSecrete,
                           bool AEstPartagee, const TypeLoginOffusque& ANomUtilisateur,
                           const IPtr<ICallbackAjoutAdresse>& ACallback) override;
  void CreerJetonAsync(const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
                       const IPtr<ICallbackVerificationAdresse>& ACallback) override;
  void RecupererQuestionsSecretesAsync(const TypeLoginOffusque& AAdresseEMail,
                                       const IPtr<ICallbackRecuperationQuestionsSecretes>& ACallback) override;
  void ReinitialiserCompteAsync(const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
                                const TypeLoginOffusque& AQuestionSecrete,
                                const TypeMotDePasseOffusque& AReponseSecrete,
                                const TypeLoginOffusque& ANomUtilisateur,
                                const IPtr<ICallbackReinitialisationCompte>& ACallback) override;
  void SetEstUneAdressePartagee(const TypeLoginOffusque& AAdresseEMail, bool AEstPartagee,
                                const IPtr<ICallbackMinimaleServiceBEE>& ACallback) override;
  void VerifierAdresseAsync(const TypeLoginOffusque& AAdresseEMail, bool AEstConnueProduit,
                            const IPtr<ICallbackVerificationAdresse>& ACallback) override;
  void VerifierCleRecuperationAsync(const TypeLoginOffusque& AAdresseEMail,
                                    const TypeMotDePasseOffusque& ACleRecuperation,
                                    const IPtr<ICallbackVerificationCleRecuperation>& ACallback) override;
  void VerifierReponseSecreteAsync(const TypeLoginOffusque& AAdresseEMail,
                                   const TypeMotDePasseOffusque& AReponseSecrete,
                                   const IPtr<ICallbackVerificationReponseSecrete>& ACallback) override;
  void AjouterQuestionSecrete(const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
                              const TypeLoginOffusque& AQuestionSecrete, const TypeMotDePasseOffusque& AReponseSecrete,
                              const TypeLoginOffusque& ANomUtilisateur,
                              const IPtr<ICallbackAjoutQuestionSecrete>& ACallback) override;

 protected:
  // Open to every kind of client, with the option that the calls carry no
  // token.
  void DeclarerProxies() override;

 private:
  struct TStatutAdresse {
    TypeStatutAdresseBBEE Statut = sa_Inconnue;
    bool EstPartagee = false;
  };
  [[nodiscard]] TStatutAdresse StatutAdresse(const TypeLoginOffusque& AAdresse, bool AEstConnueProduit) const;
  // The sender of that address; none raises BBEEException.
  [[nodiscard]] uint32_t ExpediteurExistant(const TypeLoginOffusque& AAdresse) const;
  // The key check, refused while the address is locked out; a failure is
  // counted and a success ends the series.
  [[nodiscard]] bool CleValide(const TypeLoginOffusque& AAdresse, const TypeMotDePasseOffusque& ASecret);
  [[nodiscard]] bool EstVerrouillee(const TypeLoginOffusque& AAdresse);
  void CompterEchec(const TypeLoginOffusque& AAdresse);
  void EffacerEchecs(const TypeLoginOffusque& AAdresse);
  [[nodiscard]] TypeJetonLoginBBEE EmettreJeton(const TypeLoginOffusque& AAdresse,
                                                const TypeMotDePasseOffusque& ASecret);
  void AjouterCle(uint32_t AExpediteur, const TypeMotDePasseOffusque& ASecret,
                  const std::vector<uint8_t>& ACleChiffrement);
  // The content key opened by ASecret; a secret without key record raises
  // BBEEException AMessage.
  [[nodiscard]] std::vector<uint8_t> OuvrirCle(uint32_t AExpediteur, const TypeMotDePasseOffusque& ASecret,
                                               StringView AMessage);
  // Adds the key records of a recovery key and an answer for a content key,
  // and the question.
  void AjouterSecrets(uint32_t AExpediteur, const std::vector<uint8_t>& ACleChiffrement,
                      const TypeMotDePasseOffusque& ACleRecuperation, const TypeLoginOffusque& AQuestionSecrete,
                      const TypeMotDePasseOffusque& AReponseSecrete, const TypeLoginOffusque& ANomUtilisateur);
  // Runs AEtapes; a failure is journalled with ALigne when AJournaliser
  // (the message as %0, the address as %1) and reported through ACallback.
  template <class F>
  void Executer(const IPtr<ICallbackServiceBEE>& ACallback, const TypeLoginOffusque& AAdresse,
                const TPatternVerifie<String, String>& ALigne, bool AJournaliser, F&& AEtapes);
  [[nodiscard]] String Appelant() const;

  IPtr<IGestionJetonsLoginBBEE> FJetons;
  IPtr<IInterlocuteur> FInterlocuteur;
  std::unique_ptr<TVerrouillageCodePIN> FVerrouillage;
};

}  // namespace ql
