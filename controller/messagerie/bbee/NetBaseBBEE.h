// The database object of the sent-mail base: a transactional NetBase that
// stores the five tables of TBaseXiBBEE (sections "EXPEDITEUR",
// "CLECHIFFREMENT", "EMAIL", "DESTINATAIRE", "QUESTIONSECRETE"), writes
// version 1.0.2.0, reads the mails of data older than 1.0.1.0 through their
// older layout (without EstCompresse, read as false), reads a file stamped
// 2019.0.0.1 as 1.0.0.0, and refuses a file of a newer version. Its
// transactions hold the single-file store that keeps the base and the mail
// bodies: an outermost transaction forbids the store's writing until it
// ends, and a rollback rolls the store back too.
//
//   IPtr<TNetBaseBBEE> netBase = CreerNetBase<TNetBaseBBEE>(0, CreerBaseXi<TBaseXiBBEE>(0), false, perso, info);
//   netBase->SetMonoFichier(store);   // not owned
//
// References are stored as the Ident of the record they designate; a stored
// Ident naming no record is a reference error of the engine, and the
// verification deletes the record holding it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeinfo>

#include "controller/baseutilisateurs/NetXiBaseUtilisateurs.h"
#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "data/transactions/NetBaseTrans.h"
#include "framework/application/Type_Version.h"

namespace ql {

class TInterlocuteur;
class TMonoFichierTransactionnel;

// The roles of the base's own interlocutor, and of the interlocutor it is
// published through.
inline constexpr uint32_t kRolesInterlocuteurBaseBBEE = 0x100000;
inline constexpr uint32_t kRolesPublicationBaseBBEE = 0x200000;

inline TypeVersion VersionCouranteBaseBBEE() { return TypeVersion::Create({1, 0, 2, 0}); }

// ---- Stored layouts (the file's format: fields in this order). An
// obfuscated login or password is stored as the user base stores one: its
// block, then its comparison options.

template <>
struct TConversionChampNet<TypeNetValeurOffusquee, TypeMotDePasseOffusque> {
  static void Lire(const TypeNetValeurOffusquee& ANet, TypeMotDePasseOffusque& AArticle) {
    LireValeurOffusqueeDepuisNet(ANet, AArticle);
  }
  static void Ecrire(const TypeMotDePasseOffusque& AArticle, TypeNetValeurOffusquee& ANet) {
    ValeurOffusqueeVersNet(AArticle, ANet);
  }
};

struct TypeNetExpediteur {
  uint32_t Ident = 0;
  TypeNetValeurOffusquee AdresseEMail;  // a login
  bool EstPartagee = false;
};
QL_ARTICLE(TypeNetExpediteur, Ident, AdresseEMail, EstPartagee)

struct TypeNetCleChiffrement {
  uint32_t Ident = 0;
  uint32_t IdentExpediteur = 0;
  TypeNetValeurOffusquee EmpreinteCleRecuperation;  // a password
  TypeNetValeurOffusquee CleChiffrement;  // a password
};
QL_ARTICLE(TypeNetCleChiffrement, Ident, IdentExpediteur, EmpreinteCleRecuperation, CleChiffrement)

struct TypeNetEmail {
  uint32_t Ident = 0;
  uint32_t IdentExpediteur = 0;
  String MessageId;
  TypeNetValeurOffusquee Sujet;  // a login
  TDateTime Date = 0;
  String NomExpediteur;
  bool AUnePieceJointe = false;
  bool EstCompresse = false;
};
QL_ARTICLE(TypeNetEmail, Ident, IdentExpediteur, MessageId, Sujet, (Date, ::ql::TypeInfoDateTime), NomExpediteur,
           AUnePieceJointe, EstCompresse)

// The mails of data older than 1.0.1.0: bodies were not compressed then.
struct TypeNetEmailAvant1_0_1_0 {
  uint32_t Ident = 0;
  uint32_t IdentExpediteur = 0;
  String MessageId;
  TypeNetValeurOffusquee Sujet;  // a login
  TDateTime Date = 0;
  String NomExpediteur;
  bool AUnePieceJointe = false;
};
QL_ARTICLE(TypeNetEmailAvant1_0_1_0, Ident, IdentExpediteur, MessageId, Sujet, (Date, ::ql::TypeInfoDateTime),
           NomExpediteur, AUnePieceJointe)

struct TypeNetDestinataire {
  uint32_t Ident = 0;
  uint32_t IdentEmail = 0;
  TypeNetValeurOffusquee AdresseDestinataire;  // a login
  TypeGenreDestinataireEMail GenreDestinataire = gdeDirect;
  TypeStatutDestinataire Statut = sdInconnu;
  String DerniereErreur;
  String NomDestinataire;
};
QL_ARTICLE(TypeNetDestinataire, Ident, IdentEmail, AdresseDestinataire, GenreDestinataire, Statut, DerniereErreur,
           NomDestinataire)

struct TypeNetQuestionSecrete {
  uint32_t Ident = 0;
  uint32_t IdentExpediteur = 0;
  TypeNetValeurOffusquee QuestionSecrete;  // a login
  TypeNetValeurOffusquee NomUtilisateur;  // a login
};
QL_ARTICLE(TypeNetQuestionSecrete, Ident, IdentExpediteur, QuestionSecrete, NomUtilisateur)

// ---- Bodies: the conversions come from both records' declarations; the
// references go through the tables the base's tables declare them to.

// The common base of the five bodies.
using TNetXiBBEE = TNetXiBaseUtilisateurs;

// The body of a table of the class TTable whose articles convert from their
// stored records (references among their fields). An article read from the
// file is value-initialised before its conversion, which is all that
// TTable's initialisation of new articles gives (the table's own, checked
// when compiling: a cleared record, T not trivially copyable); so it is left
// out, for a table of exactly that class only (a subclass may set defaults).
template <class TTable, class TContenu, class TNet>
class TNetXiParNomBBEE : public TNetXiParNom<TNetXiBBEE, TContenu, TNet> {
  static_assert(std::is_same_v<decltype(&TTable::InitialiserArticle),
                               void (TXiClientServeur<TContenu>::*)(TContenu&)> &&
                    !std::is_trivially_copyable_v<TContenu>,
                "the table sets defaults of its own: its initialisation cannot be left out");

 public:
  using TNetXiParNom<TNetXiBBEE, TContenu, TNet>::TNetXiParNom;

 protected:
  void InitialiserArticleLu(void* AContenu) override {
    if (typeid(*this->GetTable()) != typeid(TTable)) TNetXiBBEE::InitialiserArticleLu(AContenu);
  }
};

class TNetExpediteur : public TNetXiParNom<TNetXiBBEE, TypeExpediteur, TypeNetExpediteur> {
  QL_CLASSE(TNetExpediteur, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNom::TNetXiParNom;
};

class TNetCleChiffrement : public TNetXiParNomBBEE<TXiCleChiffrement, TypeCleChiffrement, TypeNetCleChiffrement> {
  QL_CLASSE(TNetCleChiffrement, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBBEE::TNetXiParNomBBEE;
};

class TNetEmail : public TNetXiParNomBBEE<TXiEmail, TypeEmail, TypeNetEmail> {
  QL_CLASSE(TNetEmail, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBBEE::TNetXiParNomBBEE;
};

// EstCompresse, not stored, keeps the table's default for a new mail: false.
class TNetEmailAvant1_0_1_0 : public TNetXiParNomBBEE<TXiEmail, TypeEmail, TypeNetEmailAvant1_0_1_0> {
  QL_CLASSE(TNetEmailAvant1_0_1_0, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBBEE::TNetXiParNomBBEE;
};

class TNetDestinataire : public TNetXiParNomBBEE<TXiDestinataire, TypeDestinataire, TypeNetDestinataire> {
  QL_CLASSE(TNetDestinataire, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBBEE::TNetXiParNomBBEE;
};

class TNetQuestionSecrete : public TNetXiParNomBBEE<TXiQuestionSecrete, TypeQuestionSecrete, TypeNetQuestionSecrete> {
  QL_CLASSE(TNetQuestionSecrete, TNetXiBaseUtilisateurs)

 public:
  using TNetXiParNomBBEE::TNetXiParNomBBEE;
};

// ---- The NetBase

class TNetBaseBBEE : public TNetBaseTrans {
  QL_CLASSE(TNetBaseBBEE, TNetBaseTrans)

 public:
  // ABase is a TBaseXiBBEE, or none for a clone. The base's own
  // interlocutor (roles kRolesInterlocuteurBaseBBEE) is attached.
  TNetBaseBBEE(int32_t AGenre, std::unique_ptr<TBaseXi> ABase, bool AInterditPublication,
               IPtr<IPersonnalisationNetBase> APersonnalisation, IPtr<IInformationApplication> AInformation);
  ~TNetBaseBBEE() override;

  TBaseXiBBEE* GetBaseBBEE() const { return static_cast<TBaseXiBBEE*>(GetBase()); }
  // The store that keeps the base and the bodies (not owned; none: the
  // transactions hold no store).
  TMonoFichierTransactionnel* GetMonoFichier() const { return FMonoFichier; }
  void SetMonoFichier(TMonoFichierTransactionnel* AMonoFichier) { FMonoFichier = AMonoFichier; }

  TypeVersion GetVersionCourante() override { return VersionCouranteBaseBBEE(); }
  // The engine's judgement (a newer file is refused); what it leaves
  // undecided is accepted.
  int32_t VerifierEntete(int32_t ACode, const TypeVersion& AVersionFichier, String& AErreur) override;
  // The journal of data 1.0.0 is read into 1.0.1 and 1.0.2, that of 1.0.1
  // into 1.0.2; none other.
  bool AccepteCommandesSurConversion() override;
  // A file stamped 2019.0.0.1 holds data 1.0.0.0.
  void SetVersionDonnees(const TypeVersion& AVersion, bool ALecture) override;
  // The five bodies, each of average size 60 without server cache: senders,
  // keys, mails (in the layout of the data version), recipients, questions.
  void CreerNetDonnees() override;

  // The version of the data a file stamped AVersionFichier holds: 1.0.0.0
  // for 2019.0.0.1, the stamp itself otherwise. The header check and the
  // data version both take it.
  [[nodiscard]] static TypeVersion VersionDonneesDuFichier(const TypeVersion& AVersionFichier);
  // Whether data of version AVersionDonnees keep their journal when
  // converted to AVersionCourante (the rule of AccepteCommandesSurConversion).
  [[nodiscard]] static bool CommandesLisiblesApresConversion(const TypeVersion& AVersionDonnees,
                                                             const TypeVersion& AVersionCourante);

 protected:
  IPtr<ITransactionBase> CreerTransaction(bool ASimulation) override;
  IPtr<TNetBase> CreerInstanceClone() override { return CreerInstanceCloneDe<TNetBaseBBEE>(); }

 private:
  TMonoFichierTransactionnel* FMonoFichier = nullptr;
  IPtr<TInterlocuteur> FInterlocuteurPropre;
};

// A transaction of the sent-mail base: the engine's transaction, which it
// forwards to, with the store held still while the outermost one is open
// and committed or rolled back with it. The store's writing is allowed again once the
// outermost one is committed or rolled back, whether that succeeded or not,
// or when it goes unended.
class TNetTransactionBBEE : public TImplemente<TObjetInterfacable, ITransactionNetBase> {
  QL_CLASSE(TNetTransactionBBEE, TObjetInterfacable)

 public:
  // AMonoFichier may be none.
  TNetTransactionBBEE(IPtr<ITransactionBase> ATransaction, TMonoFichierTransactionnel* AMonoFichier);
  ~TNetTransactionBBEE() override;

  int32_t GetNiveau() override { return FTransaction->GetNiveau(); }
  void Rollback() override;
  void Commit() override;
  IPtr<ITransactionBase> DemarrerTransaction() override { return FTransaction->DemarrerTransaction(); }
  int32_t AjouterInfosSupplementaires(TableauInfosTransactionSupplementaires AInfos) override {
    return FTransaction->AjouterInfosSupplementaires(std::move(AInfos));
  }
  TInfosTransactionSupplementaire* ChercherInfoSupplementaire(StringView ANom) override {
    return FTransaction->ChercherInfoSupplementaire(ANom);
  }
  void AjouterTraitementPostCommit(std::unique_ptr<TTraitementPostCommit> ATraitement) override {
    FTransaction->AjouterTraitementPostCommit(std::move(ATraitement));
  }
  TTraitementPostCommit* ChercherTraitementPostCommit(StringView ANom) override {
    return FTransaction->ChercherTraitementPostCommit(ANom);
  }
  IPtr<ITransactionBase> GetTransactionParente() override { return FTransaction->GetTransactionParente(); }
  bool EstSimulation() override { return FTransaction->EstSimulation(); }
  void AjouterCommandes(const std::vector<TypeCommandeSerialisee>& ACommandes) override;
  void DiffererExecutionCommandes() override;

  // The store's writing is forbidden by this transaction now.
  [[nodiscard]] bool GetEcritureInterdite() const { return FEcritureInterdite; }

 private:
  void AutoriserEcriture();

  IPtr<ITransactionBase> FTransaction;
  TMonoFichierTransactionnel* FMonoFichier;
  bool FEcritureInterdite = false;
};

}  // namespace ql
