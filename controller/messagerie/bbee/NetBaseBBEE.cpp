/*
 * Gives the sent-mail base its version rules, its stored bodies and its transactions, on top of
 * the transactional engine. The data version has to be known before CreerNetDonnees runs, since
 * the mail layout is picked from it; the header check and the data version take the same mapping
 * so that they agree. Each engine transaction is wrapped in a TNetTransactionBBEE that shares the
 * base's store pointer. Of nested wrappers only the outermost, of level 0, holds the store's write
 * ban, and FEcritureInterdite marks it until it ends.
 */
#include "controller/messagerie/bbee/NetBaseBBEE.h"

#include <utility>

#include "comm/interlocuteurs/Interlocuteur.h"
#include "controller/baseutilisateurs/fichier/InstanciationCorpsUTI.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/monofichier/MonoFichierTransactionnel.h"

namespace ql {

namespace {

// Every table of the base is declared with this version and size.
const std::vector<uint32_t> kVersionTablesBBEE = {1, 0, 0, 0};
constexpr int32_t kTailleMoyenneArticlesBBEE = 60;

template <class TCorps, class TTable>
TNetXi* InstancierCorpsBBEE(TNetBase& ANetBase, const char16_t* ANom) {
  return InstancierCorpsUTI<TCorps, TTable>(ANetBase,
                                            {ANom, kVersionTablesBBEE, kTailleMoyenneArticlesBBEE, false});
}

}  // namespace

// ---- TNetBaseBBEE

TNetBaseBBEE::TNetBaseBBEE(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
                           IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation)
    : TNetBaseTrans(AGenre, std::move(ABase), AInterditPublication, std::move(APersonnalisation),
                    std::move(AInformation)) {
  FInterlocuteurPropre = Creer<TInterlocuteur>(kRolesInterlocuteurBaseBBEE);
  SetInterlocuteur(FInterlocuteurPropre);
}

// The base created its interlocutor, so the base closes it (what hangs from
// it holds it back otherwise).
TNetBaseBBEE::~TNetBaseBBEE() {
  if (FInterlocuteurPropre) FInterlocuteurPropre->Fermer();
}

TypeVersion TNetBaseBBEE::VersionDonneesDuFichier(const TypeVersion& AVersionFichier) {
  if (TypeVersion::Comparer(AVersionFichier, TypeVersion::Create({2019, 0, 0, 1})) == 0)
    return TypeVersion::Create({1, 0, 0, 0});
  return AVersionFichier;
}

int32_t TNetBaseBBEE::VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) {
  const int32_t verdict = TNetBaseTrans::VerifierEntete(ACode, VersionDonneesDuFichier(AVersionFichier), AErreur);
  // The engine's 0 means undecided and becomes 1, accepted; another verdict is returned as it is.
  return verdict == 0 ? 1 : verdict;
}

bool TNetBaseBBEE::CommandesLisiblesApresConversion(const TypeVersion& AVersionDonnees,
                                                    const TypeVersion& AVersionCourante) {
  const TypeVersion donnees = TypeVersion::Create(AVersionDonnees, 3, true);
  const TypeVersion courante = TypeVersion::Create(AVersionCourante, 3, true);
  const auto est = [](const TypeVersion& AVersion, uint32_t A, uint32_t B, uint32_t C) {
    return TypeVersion::Comparer(AVersion, TypeVersion::Create({A, B, C})) == 0;
  };
  if (est(donnees, 1, 0, 0)) return est(courante, 1, 0, 1) || est(courante, 1, 0, 2);
  if (est(donnees, 1, 0, 1)) return est(courante, 1, 0, 2);
  return false;
}

bool TNetBaseBBEE::AccepteCommandesSurConversion() {
  return CommandesLisiblesApresConversion(GetVersionDonnees(), GetVersionCourante());
}

void TNetBaseBBEE::SetVersionDonnees(const TypeVersion& AVersion, bool ALecture) {
  TNetBaseTrans::SetVersionDonnees(VersionDonneesDuFichier(AVersion), ALecture);
}

void TNetBaseBBEE::CreerNetDonnees() {
  TNetBaseTrans::CreerNetDonnees();
  const bool emailsAvant1010 =
      TypeVersion::Comparer(GetVersionDonnees(), TypeVersion::Create({1, 0, 1, 0})) < 0;
  TNetXi* const corps[] = {
      InstancierCorpsBBEE<TNetExpediteur, TXiExpediteur>(*this, u"EXPEDITEUR"),
      InstancierCorpsBBEE<TNetCleChiffrement, TXiCleChiffrement>(*this, u"CLECHIFFREMENT"),
      emailsAvant1010 ? InstancierCorpsBBEE<TNetEmailAvant1_0_1_0, TXiEmail>(*this, u"EMAIL")
                      : InstancierCorpsBBEE<TNetEmail, TXiEmail>(*this, u"EMAIL"),
      InstancierCorpsBBEE<TNetDestinataire, TXiDestinataire>(*this, u"DESTINATAIRE"),
      InstancierCorpsBBEE<TNetQuestionSecrete, TXiQuestionSecrete>(*this, u"QUESTIONSECRETE"),
  };
  // Without a file object of this type the cast gives null, and the bodies are created but not
  // registered.
  if (auto* fichier = dynamic_cast<TFichierNetBase*>(GetFichier().Get())) {
    for (TNetXi* item : corps)
      if (item != nullptr) static_cast<void>(fichier->InscrireNetDonnee(item));  // its position is not needed
  }
}

IPtr<ITransactionBase> TNetBaseBBEE::CreerTransaction(bool ASimulation) {
  return Creer<TNetTransactionBBEE>(TNetBaseTrans::CreerTransaction(ASimulation), FMonoFichier);
}

// ---- TNetTransactionBBEE

TNetTransactionBBEE::TNetTransactionBBEE(IPtr<ITransactionBase> ATransaction, TMonoFichierTransactionnel* AMonoFichier)
    : TImplemente(true), FTransaction(std::move(ATransaction)), FMonoFichier(AMonoFichier) {
  if (FMonoFichier != nullptr && FTransaction->GetNiveau() == 0) {
    static_cast<void>(FMonoFichier->InterdireEcriture(true));  // waits: always true
    FEcritureInterdite = true;
  }
}

TNetTransactionBBEE::~TNetTransactionBBEE() { AutoriserEcriture(); }

void TNetTransactionBBEE::AutoriserEcriture() {
  if (!FEcritureInterdite) return;
  // The flag drops before the call, so a second pass, such as the destructor's after Commit, does
  // nothing. It is set only where FMonoFichier is not null, which is why the pointer is not tested
  // here.
  FEcritureInterdite = false;
  FMonoFichier->AutoriserEcriture();
}

void TNetTransactionBBEE::Rollback() {
  // The write ban is lifted last, because AutoriserEcriture clears the flag that the store's
  // rollback tests. If either rollback throws, the ban is still lifted before the exception goes
  // on.
  try {
    FTransaction->Rollback();
    // The store has no savepoints: only the outermost rollback undoes its
    // writes, so that a nested one leaves what the enclosing one wrote.
    if (FEcritureInterdite) FMonoFichier->Rollback();
  } catch (...) {
    AutoriserEcriture();
    throw;
  }
  AutoriserEcriture();
}

void TNetTransactionBBEE::Commit() {
  try {
    FTransaction->Commit();
    // What the outermost one wrote to the store is committed with it, so
    // that a later rollback, which rolls the store back to its last commit,
    // cannot undo the bodies of records already committed.
    if (FEcritureInterdite) FMonoFichier->Commit();
  } catch (...) {
    AutoriserEcriture();
    throw;
  }
  AutoriserEcriture();
}

void TNetTransactionBBEE::AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) {
  // Commands are passed on only if the wrapped transaction offers ITransactionNetBase; otherwise
  // the call does nothing and raises no error.
  if (const IPtr<ITransactionNetBase> transaction = Interroger<ITransactionNetBase>(FTransaction))
    transaction->AjouterCommandes(ACommandes);
}

void TNetTransactionBBEE::DiffererExecutionCommandes() {
  if (const IPtr<ITransactionNetBase> transaction = Interroger<ITransactionNetBase>(FTransaction))
    transaction->DiffererExecutionCommandes();
}

}  // namespace ql
