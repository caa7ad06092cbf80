#include "controller/messagerie/bbee/ServiceAuthentificationBBEE.h"

#include <utility>
#include <vector>

#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "controller/messagerie/bbee/I_ServicesEnregistrementsBBEE.h"
#include "controller/messagerie/bbee/UtilitaireBBBE.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/GUID.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/texte/Chaine.h"
#include "platform/base/Aleatoire.h"

namespace ql {

namespace {

constexpr size_t kTailleCleChiffrementBBEE = 16;

// Draws a new content key of 16 random bytes. Callers hand it straight to a TCleEffacee, so the
// clear bytes are wiped even when a later step throws.
std::vector<uint8_t> NouvelleCleChiffrement() {
  std::vector<uint8_t> cle(kTailleCleChiffrementBBEE);
  platform::RemplirAleatoire(cle.data(), cle.size());
  return cle;
}

// Wipes a content key when its step ends, however it ends.
class TCleEffacee {
 public:
  explicit TCleEffacee(std::vector<uint8_t> ACle) : Cle(std::move(ACle)) {}
  ~TCleEffacee() { EffacerTamponSecret(Cle); }
  TCleEffacee(const TCleEffacee&) = delete;
  TCleEffacee& operator=(const TCleEffacee&) = delete;
  std::vector<uint8_t> Cle;
};

}  // namespace

TServiceAuthentification::TServiceAuthentification(TListeProxiesServicesInvocables* AListeProxies,
                                                   TBaseXiBBEE* ABase, IPtr<IInterlocuteur> AInterlocuteur,
                                                   IPtr<IHorlogeTicks> AHorloge)
    : TImplemente(AListeProxies, ABase),
      FJetons(ABase->GetDictionnaireExtensions().Get<IGestionJetonsLoginBBEE>(false)),
      FInterlocuteur(std::move(AInterlocuteur)),
      FVerrouillage(std::make_unique<TVerrouillageCodePIN>(kDureeVerrouillageSecretsBBEEMs, std::move(AHorloge))) {}

// The lock is keyed by the address in lower case, so AB@x and ab@X share one count. CompterEchec
// and EffacerEchecs have to build the same key, or failures would be counted under one name and
// looked up under another.
bool TServiceAuthentification::EstVerrouillee(const TypeLoginOffusque& AAdresse) {
  return FVerrouillage->EstVerrouille(EnMinuscules(AAdresse.GetValeur()), CVER_CodePIN);
}

void TServiceAuthentification::CompterEchec(const TypeLoginOffusque& AAdresse) {
  const String cle = EnMinuscules(AAdresse.GetValeur());
  // The failure that brings the count to the maximum locks the address at once; it does not wait
  // for the next attempt.
  if (FVerrouillage->CompterEchec(cle, CVER_CodePIN) >= kNombreMaxEchecsSecretsBBEE)
    FVerrouillage->Verrouiller(cle, CVER_CodePIN);
}

void TServiceAuthentification::EffacerEchecs(const TypeLoginOffusque& AAdresse) {
  FVerrouillage->EffacerEchecs(EnMinuscules(AAdresse.GetValeur()), CVER_CodePIN);
}

void TServiceAuthentification::DeclarerProxies() {
  IPtr<TInfoServiceInvocable> info = InfoServiceAuthentification(nullptr);
  info->SetAutorisationsSpeciales(kOptionSansControleModes);
  DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(info, kTousTypesClients, true));
}

String TServiceAuthentification::Appelant() const {
  return FInterlocuteur ? FInterlocuteur->GetIdAppelant().EnTexte() : String();
}

// Runs AEtapes on the spot; an early return inside them counts as success. An exception, even one
// thrown by the success callback, becomes a journal line if AJournaliser is set and a journal
// exists, then SurErreur. Exceptions of a type other than the two caught go through to the caller.
template <class F>
void TServiceAuthentification::Executer(const IPtr<ICallbackServiceBEE>& ACallback,
                                        const TypeLoginOffusque& AAdresse,
                                        const TPatternVerifie<String, String>& ALigne, bool AJournaliser,
                                        F&& AEtapes) {
  String message;
  try {
    AEtapes();
    return;
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = Utf8VersString(e.what());
  }
  if (AJournaliser && GetJournal()) GetJournal()->EcrireFormat(ALigne, message, AAdresse.GetValeur());
  if (ACallback) ACallback->SurErreur(message);
}

// Number 0 means that no sender has the address, and the default status is returned. A known
// address does not give sa_Connue here: CreerJetonAsync gives that answer itself, once the key has
// been checked.
TServiceAuthentification::TStatutAdresse TServiceAuthentification::StatutAdresse(const TypeLoginOffusque& AAdresse,
                                                                                 bool AEstConnueProduit) const {
  TXiExpediteur& expediteurs = GetBaseBBEE().Expediteurs();
  const uint32_t numero = expediteurs.ChercherNumeroParAdresse(AAdresse);
  if (numero == 0) return {};
  return {AEstConnueProduit ? sa_ConnueAutre : sa_ConnueRecuperation, expediteurs.GetArticle(numero).EstPartagee};
}

// Throws instead of returning 0, so callers can use the number as a record index without testing
// it.
uint32_t TServiceAuthentification::ExpediteurExistant(const TypeLoginOffusque& AAdresse) const {
  const uint32_t numero = GetBaseBBEE().Expediteurs().ChercherNumeroParAdresse(AAdresse);
  if (numero == 0) throw BBEEException(ChargerChaineRessource(ServiceAuthentificationBBEE_RS_AdresseInconnue));
  return numero;
}

// Looks for the secret's fingerprint among the sender's keys. An unknown address gives false
// without counting a failure, and a locked one gives false before the secret is looked at, so even
// the right key is refused until the lock ends. A match clears the earlier failures.
bool TServiceAuthentification::CleValide(const TypeLoginOffusque& AAdresse, const TypeMotDePasseOffusque& ASecret) {
  TBaseXiBBEE& base = GetBaseBBEE();
  const uint32_t expediteur = base.Expediteurs().ChercherNumeroParAdresse(AAdresse);
  if (expediteur == 0 || EstVerrouillee(AAdresse)) return false;
  if (base.ClesChiffrement().ChercherNumero(expediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(ASecret)) == 0) {
    CompterEchec(AAdresse);
    return false;
  }
  EffacerEchecs(AAdresse);
  return true;
}

// Checks nothing about ASecret itself, so it has to come after the step that verified or stored
// that secret. Without an interlocutor the token is made for a default GUID.
TypeJetonLoginBBEE TServiceAuthentification::EmettreJeton(const TypeLoginOffusque& AAdresse,
                                                          const TypeMotDePasseOffusque& ASecret) {
  const TGUID appelant = FInterlocuteur ? FInterlocuteur->GetIdAppelant() : TGUID{};
  TypeJetonLoginBBEE jeton = kAucunJetonLoginBBEE;
  FJetons->CreerJeton(appelant, FInterlocuteur, AAdresse, ASecret, true, jeton);
  return jeton;
}

void TServiceAuthentification::AjouterCle(uint32_t AExpediteur, const TypeMotDePasseOffusque& ASecret,
                                          const std::vector<uint8_t>& ACleChiffrement) {
  uint32_t numero = 0;
  GetServiceBBEE<IServiceCleChiffrement>(GetBaseBBEE())
      ->Creer(AExpediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(ASecret),
              TUtilitaireBBBE::OffusquerCleChiffrement(ASecret, ACleChiffrement), numero);
}

// Returns the clear content key that ASecret opens, or throws AMessage. A locked address and a
// wrong secret give the same message, so the client cannot tell them apart. Failures are counted
// in FVerrouillage, not in the base, so the count does not hang on the transaction around the
// call. The caller has to wipe the returned bytes.
std::vector<uint8_t> TServiceAuthentification::OuvrirCle(uint32_t AExpediteur, const TypeMotDePasseOffusque& ASecret,
                                                         StringView AMessage) {
  TXiCleChiffrement& cles = GetBaseBBEE().ClesChiffrement();
  const TypeLoginOffusque adresse = GetBaseBBEE().Expediteurs().GetArticle(AExpediteur).AdresseEMail;
  if (EstVerrouillee(adresse)) throw BBEEException(String(AMessage));
  const uint32_t numero = cles.ChercherNumero(AExpediteur, TUtilitaireBBBE::EmpreinteCleRecuperationHexa(ASecret));
  if (numero == 0) {
    CompterEchec(adresse);
    throw BBEEException(String(AMessage));
  }
  EffacerEchecs(adresse);
  return TUtilitaireBBBE::DesoffusquerCleChiffrement(ASecret, cles.GetArticle(numero).CleChiffrement);
}

void TServiceAuthentification::AjouterSecrets(uint32_t AExpediteur, const std::vector<uint8_t>& ACleChiffrement,
                                              const TypeMotDePasseOffusque& ACleRecuperation,
                                              const TypeLoginOffusque& AQuestionSecrete,
                                              const TypeMotDePasseOffusque& AReponseSecrete,
                                              const TypeLoginOffusque& ANomUtilisateur) {
  // An empty recovery key means that none is added, as when AjouterQuestionSecrete calls.
  // Registering with a recovery key thus creates two key records, one for the key and one for the
  // answer. The answer is normalised as in VerifierReponseSecreteAsync; if the two differed, right
  // answers would fail.
  if (!ACleRecuperation.ValeurOffusquee.empty()) AjouterCle(AExpediteur, ACleRecuperation, ACleChiffrement);
  AjouterCle(AExpediteur, TUtilitaireBBBE::NormaliserReponseSecrete(AReponseSecrete), ACleChiffrement);
  uint32_t question = 0;
  GetServiceBBEE<IServiceQuestionSecrete>(GetBaseBBEE())->Creer(AExpediteur, AQuestionSecrete, ANomUtilisateur, question);
}

void TServiceAuthentification::AjouterAdresseAsync(const TypeLoginOffusque& AAdresseEMail,
                                                   const TypeMotDePasseOffusque& ACleRecuperation,
                                                   const TypeLoginOffusque& AQuestionSecrete,
                                                   const TypeMotDePasseOffusque& AReponseSecrete, bool AEstPartagee,
                                                   const TypeLoginOffusque& ANomUtilisateur,
                                                   const IPtr<ICallbackAjoutAdresse>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalAjoutAdresse_SS, true, [&] {
    // The sender is created first because the keys and the question refer to its number. The token
    // is made after the transaction, so a write that throws hands out no token.
    ExecuterEnTransaction([&] {
      uint32_t expediteur = 0;
      GetServiceBBEE<IServiceExpediteur>(GetBaseBBEE())->Creer(AAdresseEMail, AEstPartagee, expediteur);
      const TCleEffacee cle(NouvelleCleChiffrement());
      AjouterSecrets(expediteur, cle.Cle, ACleRecuperation, AQuestionSecrete, AReponseSecrete, ANomUtilisateur);
    });
    ACallback->SurAjoutAdresse(EmettreJeton(AAdresseEMail, ACleRecuperation));
  });
}

void TServiceAuthentification::CreerJetonAsync(const TypeLoginOffusque& AAdresseEMail,
                                               const TypeMotDePasseOffusque& ACleRecuperation,
                                               const IPtr<ICallbackVerificationAdresse>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalCreationJeton_SS, true, [&] {
    // Three answers are possible: sa_Inconnue for an address without a sender,
    // sa_ConnueRecuperation when the key is wrong or the address locked, and a token with
    // sa_Connue. A wrong key is an ordinary answer here, not an exception, so Executer journals
    // nothing for it.
    const TStatutAdresse statut = StatutAdresse(AAdresseEMail, false);
    if (statut.Statut == sa_Inconnue) return ACallback->SurVerificationAdresse(sa_Inconnue, false);
    if (!CleValide(AAdresseEMail, ACleRecuperation))
      return ACallback->SurVerificationAdresse(sa_ConnueRecuperation, statut.EstPartagee);
    ACallback->SurCreationJeton(EmettreJeton(AAdresseEMail, ACleRecuperation), sa_Connue, statut.EstPartagee);
  });
}

void TServiceAuthentification::RecupererQuestionsSecretesAsync(
    const TypeLoginOffusque& AAdresseEMail, const IPtr<ICallbackRecuperationQuestionsSecretes>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalRecuperationQuestions_SS, true, [&] {
    TXiQuestionSecrete& questions = GetBaseBBEE().QuestionsSecretes();
    const std::vector<uint32_t> numeros = questions.NumerosParExpediteur(ExpediteurExistant(AAdresseEMail));
    if (numeros.empty()) throw BBEEException(ChargerChaineRessource(ServiceAuthentificationBBEE_RS_AucuneQuestion));
    // The two lists run in parallel: the user name at position i belongs to the question at
    // position i.
    std::vector<TypeLoginOffusque> textes;
    std::vector<TypeLoginOffusque> utilisateurs;
    for (const uint32_t numero : numeros) {
      const TypeQuestionSecrete question = questions.GetArticle(numero);
      textes.push_back(question.QuestionSecrete.Dupliquer());
      utilisateurs.push_back(question.NomUtilisateur.Dupliquer());
    }
    ACallback->SurRecuperationQuestionsSecretes(textes, utilisateurs);
  });
}

void TServiceAuthentification::ReinitialiserCompteAsync(const TypeLoginOffusque& AAdresseEMail,
                                                        const TypeMotDePasseOffusque& ACleRecuperation,
                                                        const TypeLoginOffusque& AQuestionSecrete,
                                                        const TypeMotDePasseOffusque& AReponseSecrete,
                                                        const TypeLoginOffusque& ANomUtilisateur,
                                                        const IPtr<ICallbackReinitialisationCompte>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalReinitialisation_SS, true, [&] {
    // The address has to exist already, as a reset does not create it. The caller is journalled
    // before the transaction, so a reset that then fails leaves its line too.
    const uint32_t expediteur = ExpediteurExistant(AAdresseEMail);
    // Anyone may reset an address: each reset is journalled with its caller.
    if (GetJournal())
      GetJournal()->EcrireFormat(ServiceAuthentificationBBEE_RS_JournalReinitialisationAppelant_SS,
                                 AAdresseEMail.GetValeur(), Appelant());
    ExecuterEnTransaction([&] {
      // A new content key is drawn, so the secrets added here do not open the earlier one. No step
      // here removes the sender's earlier keys or questions.
      const TCleEffacee cle(NouvelleCleChiffrement());
      AjouterSecrets(expediteur, cle.Cle, ACleRecuperation, AQuestionSecrete, AReponseSecrete, ANomUtilisateur);
    });
    ACallback->SurReinitialisationCompte(EmettreJeton(AAdresseEMail, ACleRecuperation));
  });
}

void TServiceAuthentification::SetEstUneAdressePartagee(const TypeLoginOffusque& AAdresseEMail, bool AEstPartagee,
                                                        const IPtr<ICallbackMinimaleServiceBEE>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalPartage_SS, true, [&] {
    TXiExpediteur& expediteurs = GetBaseBBEE().Expediteurs();
    const uint32_t numero = ExpediteurExistant(AAdresseEMail);
    // The check comes before the change. The flag is then set on a copy of the whole record, so
    // the other fields are written back with their values.
    VerifierArticleModifiable(expediteurs, numero);
    TypeExpediteur expediteur = expediteurs.GetArticle(numero);
    expediteur.EstPartagee = AEstPartagee;
    ExecuterEnTransaction([&] { static_cast<void>(expediteurs.ModifierArticle(numero, expediteur)); });
    ACallback->SurFinTraitement();
  });
}

void TServiceAuthentification::VerifierAdresseAsync(const TypeLoginOffusque& AAdresseEMail, bool AEstConnueProduit,
                                                    const IPtr<ICallbackVerificationAdresse>& ACallback) {
  // With AJournaliser false a failure goes to the callback alone, and the journal pattern given is
  // not used.
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalCreationJeton_SS, false, [&] {
    const TStatutAdresse statut = StatutAdresse(AAdresseEMail, AEstConnueProduit);
    ACallback->SurVerificationAdresse(statut.Statut, statut.EstPartagee);
  });
}

void TServiceAuthentification::VerifierCleRecuperationAsync(
    const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& ACleRecuperation,
    const IPtr<ICallbackVerificationCleRecuperation>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalVerificationCle_SS, true, [&] {
    // Unlike in CreerJetonAsync, a refused key is an error here and is journalled. An unknown
    // address, a lock and a wrong key end in the same message.
    if (!CleValide(AAdresseEMail, ACleRecuperation))
      throw Exception(ChargerChaineRessource(ServiceAuthentificationBBEE_RS_CleIncorrecte));
    ACallback->SurVerificationCleRecuperation(EmettreJeton(AAdresseEMail, ACleRecuperation));
  });
}

void TServiceAuthentification::VerifierReponseSecreteAsync(
    const TypeLoginOffusque& AAdresseEMail, const TypeMotDePasseOffusque& AReponseSecrete,
    const IPtr<ICallbackVerificationReponseSecrete>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalVerificationReponse_SS, true, [&] {
    // The new recovery key is the text of a fresh GUID. The normalised answer opens the content
    // key, and that same key is stored again under the new secret, so both secrets lead to it. The
    // GUID is made outside the transaction because the token and the callback need it afterwards;
    // the callback is how the client learns it.
    const TypeMotDePasseOffusque nouvelleCle(CreerGUID().EnTexte());
    ExecuterEnTransaction([&] {
      const uint32_t expediteur = ExpediteurExistant(AAdresseEMail);
      const TCleEffacee cle(OuvrirCle(expediteur, TUtilitaireBBBE::NormaliserReponseSecrete(AReponseSecrete),
                                      ChargerChaineRessource(ServiceAuthentificationBBEE_RS_ReponseIncorrecte)));
      AjouterCle(expediteur, nouvelleCle, cle.Cle);
    });
    ACallback->SurVerificationReponseSecrete(EmettreJeton(AAdresseEMail, nouvelleCle), nouvelleCle);
  });
}

void TServiceAuthentification::AjouterQuestionSecrete(const TypeLoginOffusque& AAdresseEMail,
                                                      const TypeMotDePasseOffusque& ACleRecuperation,
                                                      const TypeLoginOffusque& AQuestionSecrete,
                                                      const TypeMotDePasseOffusque& AReponseSecrete,
                                                      const TypeLoginOffusque& ANomUtilisateur,
                                                      const IPtr<ICallbackAjoutQuestionSecrete>& ACallback) {
  Executer(ACallback, AAdresseEMail, ServiceAuthentificationBBEE_RS_JournalAjoutQuestion_SS, true, [&] {
    ExecuterEnTransaction([&] {
      const uint32_t expediteur = ExpediteurExistant(AAdresseEMail);
      // The recovery key is checked by opening the content key with it; a wrong one throws before
      // anything is written. The empty key passed below keeps AjouterSecrets from storing the
      // recovery key again, so only the new answer and its question are added, for the same
      // content key.
      const TCleEffacee cle(OuvrirCle(expediteur, ACleRecuperation,
                                      ChargerChaineRessource(ServiceAuthentificationBBEE_RS_CleIncorrecte)));
      AjouterSecrets(expediteur, cle.Cle, TypeMotDePasseOffusque(), AQuestionSecrete, AReponseSecrete,
                     ANomUtilisateur);
    });
    ACallback->SurAjoutQuestionSecrete(EmettreJeton(AAdresseEMail, ACleRecuperation));
  });
}

}  // namespace ql
