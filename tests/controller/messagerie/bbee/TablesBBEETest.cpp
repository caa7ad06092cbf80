/*
 * Checks the BBEE tables and their indexes directly on an in-memory base, without going through
 * the services. Records are added with CreerArticle, then searched by address, fingerprint,
 * MessageId, date window or parent number. Two rules recur: a search that finds nothing answers 0,
 * and a duplicate or a record whose parent does not exist is refused with an exception. Parents
 * therefore have to be created first, the sender before its keys and mails, the mail before its
 * recipients. Several tests add records out of order, so that a correct order in the answers can
 * only come from the index.
 */
#include "controller/messagerie/bbee/TablesBBEE.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controller/messagerie/bbee/BaseXiBBEE.h"
#include "data/tables/IndexXi.h"
#include "framework/base/Exception.h"
#include "framework/valeurs/FormatDateHeure.h"

namespace ql::test_TablesBBEE {
namespace {

// A fresh base with one helper for each kind of record that several tests need. Each helper
// returns the number the table gave the new record, which the tests then pass as parent number or
// expect from a search. Refusals are not caught here, so a test sees the exception of CreerArticle
// itself.
struct TBaseBBEEEnMemoire {
  std::unique_ptr<TBaseXiBBEE> Base = CreerBaseXi<TBaseXiBBEE>(0);

  uint32_t Expediteur(StringView AAdresse) {
    // The leading 0 stands where the record's number goes; the table assigns the real one and
    // returns it.
    return Base->Expediteurs().CreerArticle(TypeExpediteur{0, TypeLoginOffusque(AAdresse), false});
  }
  uint32_t Email(uint32_t AExpediteur, StringView AMessageId, TDateTime ADate) {
    TypeEmail email;
    email.NumeroExpediteur = AExpediteur;
    email.MessageId = String(AMessageId);
    // The same subject for every mail: no test here searches by it.
    email.Sujet = TypeLoginOffusque(u"Sujet");
    email.Date = ADate;
    return Base->Emails().CreerArticle(email);
  }
  uint32_t Destinataire(uint32_t AEmail, StringView AAdresse) {
    TypeDestinataire destinataire;
    destinataire.NumeroEmail = AEmail;
    destinataire.AdresseDestinataire = TypeLoginOffusque(AAdresse);
    return Base->Destinataires().CreerArticle(destinataire);
  }
};

TEST(TablesBBEE, TheBaseMakesItsTablesInOrderAndIsEmptyWithoutSenders) {
  TBaseBBEEEnMemoire b;
  ASSERT_EQ(b.Base->GetNbTables(), 5);
  // Addresses are compared, so the position and the named accessor must lead to the very same
  // table object. Parents come before their dependents in this order: senders before keys and
  // mails, mails before recipients.
  EXPECT_EQ(b.Base->GetTableParIndex(0), &b.Base->Expediteurs());
  EXPECT_EQ(b.Base->GetTableParIndex(1), &b.Base->ClesChiffrement());
  EXPECT_EQ(b.Base->GetTableParIndex(2), &b.Base->Emails());
  EXPECT_EQ(b.Base->GetTableParIndex(3), &b.Base->Destinataires());
  EXPECT_EQ(b.Base->GetTableParIndex(4), &b.Base->QuestionsSecretes());
  ASSERT_EQ(b.Base->GetNbRequetes(), 1);
  // The query object must read the base's own tables, or it would not see the records added to
  // them.
  EXPECT_EQ(b.Base->RequetesEmails().GetEmails(), &b.Base->Emails());
  EXPECT_EQ(b.Base->RequetesEmails().GetDestinataires(), &b.Base->Destinataires());
  EXPECT_TRUE(b.Base->EstVide());
  b.Expediteur(u"a@exemple.fr");
  EXPECT_FALSE(b.Base->EstVide());
}

TEST(TablesBBEE, SenderAddressesAreUniqueWhateverTheirCase) {
  TBaseBBEEEnMemoire b;
  const uint32_t expediteur = b.Expediteur(u"jean.dupont@exemple.fr");
  EXPECT_THROW(b.Expediteur(u"Jean.Dupont@EXEMPLE.fr"), Exception);
  // The refused addition must leave nothing behind, not even a record missing from the index.
  EXPECT_EQ(b.Base->Expediteurs().GetNbArticles(), 1);
  EXPECT_EQ(b.Base->Expediteurs().ChercherNumeroParAdresse(TypeLoginOffusque(u"JEAN.DUPONT@exemple.FR")), expediteur);
  EXPECT_EQ(b.Base->Expediteurs().ChercherNumeroParAdresse(TypeLoginOffusque(u"autre@exemple.fr")), 0u);
}

// The address index keeps sort keys: its order, searches and refusals stay
// those of the field's comparer (modes first, then the clear addresses,
// case ignored, accents not), whatever the order of the additions.
TEST(TablesBBEE, SenderAddressesAreOrderedAndFoundAsTheirComparerSays) {
  TBaseBBEEEnMemoire b;
  const auto adresse = [](int ANumero, bool AMajuscules) {
    String texte = AMajuscules ? u"EXP-" : u"exp-";
    for (const char c : std::to_string(ANumero)) texte.push_back(static_cast<char16_t>(c));
    return texte + (AMajuscules ? u"@EXEMPLE.FR" : u"@exemple.fr");
  };
  std::vector<uint32_t> numeros(300);
  // 37 and 300 have no common factor, so i * 37 % 300 takes each value from 0 to 299 once, in a
  // scattered order: 0, 37, 74, up to 296, then 33. Each number is stored under its address's
  // suffix, which lets the searches below run in plain order.
  for (int i = 0; i < 300; ++i) numeros[(i * 37) % 300] = b.Expediteur(adresse((i * 37) % 300, false));
  const uint32_t ete = b.Expediteur(u"\u00E9t\u00E9@exemple.fr");
  const uint32_t sansAccent = b.Expediteur(u"ete@exemple.fr");
  // An address compared exactly (an earlier version's mode) is another sender.
  TypeLoginOffusque exacte(u"exp-7@exemple.fr");
  // The text equals that of an address already present, exp-7; only the comparison mode differs,
  // and that is enough for the addition to be accepted.
  exacte.ModeComparaison = TCompareOptions{};
  const uint32_t exacteNumero = b.Base->Expediteurs().CreerArticle(TypeExpediteur{0, exacte, false});
  ASSERT_NE(exacteNumero, 0u);
  const TXiExpediteur& expediteurs = b.Base->Expediteurs();
  for (int i = 0; i < 300; ++i) {
    // Searched in capitals although added in small letters, so a sort key that kept the case would
    // miss every one.
    EXPECT_EQ(expediteurs.ChercherNumeroParAdresse(TypeLoginOffusque(adresse(i, true))), numeros[i]) << i;
  }
  EXPECT_EQ(expediteurs.ChercherNumeroParAdresse(TypeLoginOffusque(u"\u00C9T\u00C9@Exemple.fr")), ete);
  EXPECT_EQ(expediteurs.ChercherNumeroParAdresse(TypeLoginOffusque(u"ETE@exemple.fr")), sansAccent);
  // The mode travels with the value searched for: the same text finds this record here, and the
  // ordinary exp-7 in the loop above.
  EXPECT_EQ(expediteurs.ChercherNumeroParAdresse(exacte), exacteNumero);
  // The suffixes stop at 299, so this is a near miss that must not fall back on a neighbour.
  EXPECT_EQ(expediteurs.ChercherNumeroParAdresse(TypeLoginOffusque(u"exp-300@exemple.fr")), 0u);
  EXPECT_THROW(b.Expediteur(adresse(42, true)), Exception);
  EXPECT_THROW(b.Base->Expediteurs().CreerArticle(TypeExpediteur{0, exacte, false}), Exception);
  // Every index of the table in its comparer's order.
  for (THookXi* hook : expediteurs.GetHooks()) {
    // The hooks are of several possible kinds; the cast gives null for those that are not
    // comparison indexes, and they are skipped. Verifier reports a broken order by throwing.
    if (auto* index = dynamic_cast<TIndexComparaison_*>(hook)) {
      EXPECT_NO_THROW(index->Verifier());
    }
  }
}

TEST(TablesBBEE, KeyRecordsAreFoundByTheirExactFingerprint) {
  TBaseBBEEEnMemoire b;
  const uint32_t expediteur = b.Expediteur(u"a@exemple.fr");
  const uint32_t autre = b.Expediteur(u"b@exemple.fr");
  // All keys share the second value, so only the sender and the fingerprint can tell them apart.
  auto cle = [&](uint32_t AExpediteur, StringView AEmpreinte) {
    return b.Base->ClesChiffrement().CreerArticle(
        TypeCleChiffrement{0, AExpediteur, TypeMotDePasseOffusque(AEmpreinte), TypeMotDePasseOffusque(u"C1")});
  };
  const uint32_t premiere = cle(expediteur, u"AB01");
  const uint32_t seconde = cle(expediteur, u"CD02");
  // The same fingerprint under another sender is accepted, so a search needs both the sender and
  // the fingerprint.
  const uint32_t tierce = cle(autre, u"CD02");
  const TXiCleChiffrement& cles = b.Base->ClesChiffrement();
  EXPECT_EQ(cles.ChercherNumero(expediteur, TypeMotDePasseOffusque(u"AB01")), premiere);
  EXPECT_EQ(cles.ChercherNumero(expediteur, TypeMotDePasseOffusque(u"CD02")), seconde);
  EXPECT_EQ(cles.ChercherNumero(autre, TypeMotDePasseOffusque(u"CD02")), tierce);
  // Exact: another case is another fingerprint.
  EXPECT_EQ(cles.ChercherNumero(expediteur, TypeMotDePasseOffusque(u"cd02")), 0u);
  std::vector<uint32_t> numeros = cles.NumerosParExpediteur(expediteur);
  // Sorted before comparing, because the order in which this list comes back is not part of what
  // is checked.
  std::sort(numeros.begin(), numeros.end());
  EXPECT_EQ(numeros, (std::vector<uint32_t>{premiere, seconde}));
  // A key of no sender is refused.
  EXPECT_THROW(cle(999, u"EF03"), Exception);
}

TEST(TablesBBEE, TheDateWindowCoversWholeDaysNewestFirst) {
  TBaseBBEEEnMemoire b;
  const uint32_t expediteur = b.Expediteur(u"a@exemple.fr");
  const uint32_t autre = b.Expediteur(u"b@exemple.fr");
  // A date is a whole number of days and a time a fraction of one, so adding or subtracting 1
  // moves by exactly one day.
  const TDateTime jour = EncoderDate(2024, 3, 15);
  // The last millisecond of a day, to probe the upper edge of the window.
  const TDateTime finJour = EncoderHeure(23, 59, 59, 999);
  // Added neither in rising nor in falling date order, so the newest-first answers cannot come
  // from the order of insertion.
  b.Email(expediteur, u"midi", jour + EncoderHeure(12, 0, 0, 0));
  b.Email(expediteur, u"veille", jour - 1 + finJour);
  b.Email(expediteur, u"minuit", jour);
  b.Email(expediteur, u"lendemain", jour + 1);
  b.Email(expediteur, u"dernier", jour + finJour);
  // Falls inside the windows that cover this day but belongs to the other sender, so it must be
  // absent from every list expected below.
  b.Email(autre, u"autre", jour + EncoderHeure(13, 0, 0, 0));
  const TXiEmail& emails = b.Base->Emails();

  struct TCas {
    TDateTime Debut, Fin;
    std::vector<String> Attendus;
  };
  // Only the day part of each bound counts. In the first case the start, at 0.7 of the day, is
  // later than the end, at 0.2, yet the whole day is answered: midnight is included, and so is
  // 23:59:59.999, while the next midnight is not. Once the days themselves are reversed, the
  // answer is empty.
  const TCas cas[] = {
      {jour + 0.7, jour + 0.2, {u"dernier", u"midi", u"minuit"}},  // times inside the days do not count
      {jour, jour + 1, {u"lendemain", u"dernier", u"midi", u"minuit"}},
      {jour - 1, jour - 1, {u"veille"}},
      {jour + 1, jour, {}},  // reversed
      {jour + 5, jour + 9, {}},
  };
  for (const TCas& c : cas) {
    SCOPED_TRACE(c.Debut);
    EXPECT_EQ(emails.MessageIdsParExpediteurEtDates(expediteur, c.Debut, c.Fin), c.Attendus);
  }
  std::vector<String> parNumeros;
  // Compared without sorting: this list must also run from the newest mail to the oldest.
  for (const uint32_t numero : emails.NumerosParExpediteur(expediteur))
    parNumeros.push_back(emails.GetArticle(numero).MessageId);
  EXPECT_EQ(parNumeros, (std::vector<String>{u"lendemain", u"dernier", u"midi", u"minuit", u"veille"}));
  EXPECT_EQ(emails.MessageIdsParExpediteur(autre), std::vector<String>{u"autre"});
  EXPECT_NE(emails.ChercherNumeroParMessageId(u"midi"), 0u);
  EXPECT_EQ(emails.ChercherNumeroParMessageId(u"absent"), 0u);
  // MessageId is unique.
  EXPECT_THROW(b.Email(autre, u"midi", jour), Exception);
}

// The MessageId index keeps each entry's sort key: mails added out of order
// are each found again under another case, and a MessageId differing only
// in case is refused, while one differing by an accent is another.
TEST(TablesBBEE, MessageIdsAreUniqueIgnoringCaseAndFoundInAnyOrder) {
  TBaseBBEEEnMemoire b;
  const uint32_t expediteur = b.Expediteur(u"a@exemple.fr");
  const auto identifiant = [](int ANumero, bool AMajuscules) {
    String texte = AMajuscules ? u"<ID-" : u"<id-";
    for (const char c : std::to_string(ANumero)) texte.push_back(static_cast<char16_t>(c));
    return texte + (AMajuscules ? u"@EXEMPLE.FR>" : u"@exemple.fr>");
  };
  std::vector<uint32_t> numeros(300);
  // The same scattered order as for the addresses. Every mail has the date 0, so nothing but the
  // MessageId distinguishes them.
  for (int i = 0; i < 300; ++i) numeros[(i * 37) % 300] = b.Email(expediteur, identifiant((i * 37) % 300, false), 0);
  const uint32_t ete = b.Email(expediteur, u"<\u00E9t\u00E9@exemple.fr>", 0);
  const uint32_t sansAccent = b.Email(expediteur, u"<ete@exemple.fr>", 0);
  const TXiEmail& emails = b.Base->Emails();
  for (int i = 0; i < 300; ++i) EXPECT_EQ(emails.ChercherNumeroParMessageId(identifiant(i, true)), numeros[i]) << i;
  EXPECT_EQ(emails.ChercherNumeroParMessageId(u"<\u00C9T\u00C9@Exemple.fr>"), ete);
  EXPECT_EQ(emails.ChercherNumeroParMessageId(u"<ETE@exemple.fr>"), sansAccent);
  EXPECT_EQ(emails.ChercherNumeroParMessageId(u"<id-300@exemple.fr>"), 0u);
  EXPECT_THROW(b.Email(expediteur, identifiant(42, true), 0), Exception);
  // The stored accented identifier with other capitals: case is ignored on accented letters too,
  // so this is a duplicate.
  EXPECT_THROW(b.Email(expediteur, u"<\u00C9t\u00E9@EXEMPLE.fr>", 0), Exception);
}

TEST(TablesBBEE, ASenderWithoutMailHasEmptyLists) {
  TBaseBBEEEnMemoire b;
  const uint32_t expediteur = b.Expediteur(u"a@exemple.fr");
  EXPECT_TRUE(b.Base->Emails().NumerosParExpediteur(expediteur).empty());
  EXPECT_TRUE(b.Base->Emails().MessageIdsParExpediteur(expediteur).empty());
  // The window is wide enough to take in the dates the other tests use, so the empty answer is due
  // to the missing mails and not to the bounds.
  EXPECT_TRUE(b.Base->Emails().MessageIdsParExpediteurEtDates(expediteur, 0, 100000).empty());
  EXPECT_TRUE(b.Base->ClesChiffrement().NumerosParExpediteur(expediteur).empty());
  EXPECT_TRUE(b.Base->QuestionsSecretes().NumerosParExpediteur(expediteur).empty());
}

TEST(TablesBBEE, ARecipientIsFoundByItsAddressInAnyCase) {
  TBaseBBEEEnMemoire b;
  const uint32_t expediteur = b.Expediteur(u"a@exemple.fr");
  const uint32_t email = b.Email(expediteur, u"m1", 45000);
  const uint32_t autreEmail = b.Email(expediteur, u"m2", 45000);
  const uint32_t marie = b.Destinataire(email, u"marie@exemple.fr");
  const uint32_t paul = b.Destinataire(email, u"paul@exemple.fr");
  // The same address on another mail is a separate record. It must affect neither the search nor
  // the list of the first mail, which are both limited to one mail number.
  b.Destinataire(autreEmail, u"marie@exemple.fr");
  const TXiDestinataire& destinataires = b.Base->Destinataires();
  EXPECT_EQ(destinataires.ChercherNumero(email, TypeLoginOffusque(u"MARIE@Exemple.FR")), marie);
  EXPECT_EQ(destinataires.ChercherNumero(email, TypeLoginOffusque(u"absent@exemple.fr")), 0u);
  EXPECT_EQ(destinataires.NumerosParEmail(email), (std::vector<uint32_t>{marie, paul}));
  // The helper sets only the mail and the address, so this status is the default of a new
  // TypeDestinataire, kept through the table.
  EXPECT_EQ(destinataires.GetArticle(marie).Statut, sdInconnu);
  // A recipient needs an existing mail, just as a key needs an existing sender.
  EXPECT_THROW(b.Destinataire(999, u"x@exemple.fr"), Exception);
}

}  // namespace
}  // namespace ql::test_TablesBBEE
