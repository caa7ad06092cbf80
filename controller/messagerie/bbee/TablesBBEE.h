// The tables of the sent-mail base: the sender addresses, the enciphered
// content keys that open each sender's mail, one record per sent mail, one
// per recipient of each mail with its delivery status, and the secret
// questions of each sender. Every table references the one above it (keys,
// mails and questions the senders, recipients the mails); the record
// services delete the dependent records first.
//
//   const uint32_t expediteur = expediteurs->CreerArticle(TypeExpediteur{0, TypeLoginOffusque(u"a@b.fr"), false});
//   expediteurs->ChercherNumeroParAdresse(TypeLoginOffusque(u"A@B.FR"));   // the same sender
//   emails->MessageIdsParExpediteurEtDates(expediteur, jour, jour);         // that whole day, newest first
//
// Addresses, subjects, questions and user names are obfuscated logins,
// compared without regard to case; fingerprints and enciphered keys are
// obfuscated passwords, compared exactly. Main thread only, as every table.
#pragma once

#include <cstdint>
#include <vector>

#include "comm/courriel/NomEtAdresseEMail.h"
#include "controller/messagerie/bbee/Type_BBEE.h"
#include "data/tables/XiCS.h"
#include "framework/base/Chaine.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/texte/Type_ValeursOffusquees.h"
#include "framework/valeurs/Type_DateTime.h"

namespace ql {

struct TypeExpediteur {
  uint32_t Ident = 0;
  TypeLoginOffusque AdresseEMail;  // unique, case ignored
  bool EstPartagee = false;
};
QL_ARTICLE(TypeExpediteur, Ident, AdresseEMail, EstPartagee)

// One way to open a sender's content key: the fingerprint of a secret and
// the key enciphered under it, both upper-case hexadecimal.
struct TypeCleChiffrement {
  uint32_t Ident = 0;
  uint32_t NumeroExpediteur = 0;
  TypeMotDePasseOffusque EmpreinteCleRecuperation;
  TypeMotDePasseOffusque CleChiffrement;
};
QL_ARTICLE(TypeCleChiffrement, Ident, NumeroExpediteur, EmpreinteCleRecuperation, CleChiffrement)

// One sent mail; its Ident also names its body in the base's file store.
struct TypeEmail {
  uint32_t Ident = 0;
  uint32_t NumeroExpediteur = 0;
  String MessageId;  // unique
  TypeLoginOffusque Sujet;
  TDateTime Date = 0;
  String NomExpediteur;
  bool AUnePieceJointe = false;
  bool EstCompresse = false;
};
QL_ARTICLE(TypeEmail, Ident, NumeroExpediteur, MessageId, Sujet, (Date, ::ql::TypeInfoDateTime), NomExpediteur,
           AUnePieceJointe, EstCompresse)

struct TypeDestinataire {
  uint32_t Ident = 0;
  uint32_t NumeroEmail = 0;
  TypeLoginOffusque AdresseDestinataire;
  TypeGenreDestinataireEMail GenreDestinataire = gdeDirect;
  TypeStatutDestinataire Statut = sdInconnu;
  String DerniereErreur;  // never written here: kept as read
  String NomDestinataire;
};
QL_ARTICLE(TypeDestinataire, Ident, NumeroEmail, AdresseDestinataire, GenreDestinataire, Statut, DerniereErreur,
           NomDestinataire)

// A secret question; its answer survives only as a key record's
// fingerprint and enciphered key.
struct TypeQuestionSecrete {
  uint32_t Ident = 0;
  uint32_t NumeroExpediteur = 0;
  TypeLoginOffusque QuestionSecrete;
  TypeLoginOffusque NomUtilisateur;
};
QL_ARTICLE(TypeQuestionSecrete, Ident, NumeroExpediteur, QuestionSecrete, NomUtilisateur)

// A delivery status reported for one recipient of one mail.
struct TypeNouveauStatutDestinataire {
  String MessageId;
  String AdresseDestinataire;
  TypeStatutDestinataire NouveauStatut = sdInconnu;
  friend bool operator==(const TypeNouveauStatutDestinataire&, const TypeNouveauStatutDestinataire&) = default;
};
QL_ARTICLE(TypeNouveauStatutDestinataire, MessageId, AdresseDestinataire, NouveauStatut)
using TypeNouveauxStatutsDestinataire = std::vector<TypeNouveauStatutDestinataire>;

// ---- Senders

class TXiExpediteur_Base : public TXiClientServeur<TypeExpediteur> {
  QL_CLASSE(TXiExpediteur_Base, TXiClientServeur_)

 public:
  // Index: AdresseEMail, unique.
  TXiExpediteur_Base();
  // The sender of that address (case ignored); 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParAdresse(const TypeLoginOffusque& AAdresse) const;

 private:
  // The table with the comparer of its obfuscated indexed field set, before
  // the indexes are made over it.
  static TXiExpediteur_Base* PreparerComparateurs(TXiExpediteur_Base* AXi);

  TIndexComparaison<TypeExpediteur> FIndexAdresse;
};

class TXiExpediteur : public TXiExpediteur_Base {
  QL_CLASSE(TXiExpediteur, TXiExpediteur_Base)
};

// ---- Content keys

class TXiCleChiffrement_Base : public TXiClientServeur<TypeCleChiffrement> {
  QL_CLASSE(TXiCleChiffrement_Base, TXiClientServeur_)

 public:
  // Indexes: NumeroExpediteur; (NumeroExpediteur, EmpreinteCleRecuperation).
  explicit TXiCleChiffrement_Base(TXiExpediteur_Base* AExpediteurs);
  void DeclarerReferencements() override;

  [[nodiscard]] std::vector<uint32_t> NumerosParExpediteur(uint32_t ANumeroExpediteur) const;
  // The first key record of the sender with exactly that fingerprint; 0
  // when none.
  [[nodiscard]] uint32_t ChercherNumero(uint32_t ANumeroExpediteur, const TypeMotDePasseOffusque& AEmpreinte) const;

 private:
  // The table with the comparer of its obfuscated indexed field set, before
  // the indexes are made over it.
  static TXiCleChiffrement_Base* PreparerComparateurs(TXiCleChiffrement_Base* AXi);

  TXiExpediteur_Base* FExpediteurs;
  TIndexComparaison<TypeCleChiffrement> FIndexExpediteur;
  TIndexComparaison<TypeCleChiffrement> FIndexEmpreinte;
};

class TXiCleChiffrement : public TXiCleChiffrement_Base {
  QL_CLASSE(TXiCleChiffrement, TXiCleChiffrement_Base)

 public:
  using TXiCleChiffrement_Base::TXiCleChiffrement_Base;
};

// ---- Mails

class TXiEmail_Base : public TXiClientServeur<TypeEmail> {
  QL_CLASSE(TXiEmail_Base, TXiClientServeur_)

 public:
  // Indexes: NumeroExpediteur; MessageId, unique; NomExpediteur;
  // (NumeroExpediteur, Date newest first).
  explicit TXiEmail_Base(TXiExpediteur_Base* AExpediteurs);
  void DeclarerReferencements() override;

  // The sender's mails, newest first.
  [[nodiscard]] std::vector<uint32_t> NumerosParExpediteur(uint32_t ANumeroExpediteur) const;
  // The MessageIds of the sender's mails, in the order of the sender index.
  [[nodiscard]] std::vector<String> MessageIdsParExpediteur(uint32_t ANumeroExpediteur) const;
  // The MessageIds of the sender's mails dated from the start of
  // ADateDebut's day to 23:59:59.999 of ADateFin's day, both included,
  // newest first; none when the window is reversed.
  [[nodiscard]] std::vector<String> MessageIdsParExpediteurEtDates(uint32_t ANumeroExpediteur, TDateTime ADateDebut,
                                                                   TDateTime ADateFin) const;
  // 0 when none.
  [[nodiscard]] uint32_t ChercherNumeroParMessageId(const String& AMessageId) const;

 private:
  TXiExpediteur_Base* FExpediteurs;
  TIndexComparaison<TypeEmail> FIndexExpediteur;
  TIndexComparaison<TypeEmail> FIndexMessageId;
  TIndexComparaison<TypeEmail> FIndexNomExpediteur;
  TIndexComparaison<TypeEmail> FIndexExpediteurDate;
};

class TXiEmail : public TXiEmail_Base {
  QL_CLASSE(TXiEmail, TXiEmail_Base)

 public:
  using TXiEmail_Base::TXiEmail_Base;
};

// ---- Recipients

class TXiDestinataire_Base : public TXiClientServeur<TypeDestinataire> {
  QL_CLASSE(TXiDestinataire_Base, TXiClientServeur_)

 public:
  // Indexes: NumeroEmail; (NumeroEmail, AdresseDestinataire).
  explicit TXiDestinataire_Base(TXiEmail_Base* AEmails);
  void DeclarerReferencements() override;

  // In the order of the (mail, address) index.
  [[nodiscard]] std::vector<uint32_t> NumerosParEmail(uint32_t ANumeroEmail) const;
  // The first recipient of the mail with that address (case ignored); 0
  // when none.
  [[nodiscard]] uint32_t ChercherNumero(uint32_t ANumeroEmail, const TypeLoginOffusque& AAdresse) const;

 private:
  // The table with the comparer of its obfuscated indexed field set, before
  // the indexes are made over it.
  static TXiDestinataire_Base* PreparerComparateurs(TXiDestinataire_Base* AXi);

  TXiEmail_Base* FEmails;
  TIndexComparaison<TypeDestinataire> FIndexEmail;
  TIndexComparaison<TypeDestinataire> FIndexEmailAdresse;
};

class TXiDestinataire : public TXiDestinataire_Base {
  QL_CLASSE(TXiDestinataire, TXiDestinataire_Base)

 public:
  using TXiDestinataire_Base::TXiDestinataire_Base;
};

// ---- Secret questions

class TXiQuestionSecrete_Base : public TXiClientServeur<TypeQuestionSecrete> {
  QL_CLASSE(TXiQuestionSecrete_Base, TXiClientServeur_)

 public:
  // Index: NumeroExpediteur.
  explicit TXiQuestionSecrete_Base(TXiExpediteur_Base* AExpediteurs);
  void DeclarerReferencements() override;

  [[nodiscard]] std::vector<uint32_t> NumerosParExpediteur(uint32_t ANumeroExpediteur) const;

 private:
  TXiExpediteur_Base* FExpediteurs;
  TIndexComparaison<TypeQuestionSecrete> FIndexExpediteur;
};

class TXiQuestionSecrete : public TXiQuestionSecrete_Base {
  QL_CLASSE(TXiQuestionSecrete, TXiQuestionSecrete_Base)

 public:
  using TXiQuestionSecrete_Base::TXiQuestionSecrete_Base;
};

}  // namespace ql
