// Test implementations of the server contracts of the user base: each call
// is written down as one line ("ModifierPortTcpEcoute(3, 8080)"); an out
// number answers 40 plus the operation's position.
//
//   TJournalAppels journal;
//   CreerService<TServeurDonnees>(interlocuteur->GetServices(), journal);
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "controller/baseutilisateurs/I_NotifieurCSModificationDonneesRAMUTI.h"
#include "controller/baseutilisateurs/serveurs/I_NotifieurCSChangementEtatServeursUTI.h"
#include "controller/baseutilisateurs/serveurs/I_ServicesServeursDonnees.h"
#include "framework/invocation/services/InfoServiceInvocableAuto.h"
#include "framework/invocation/services/ProxyGeneriqueServiceInvocable.h"
#include "framework/invocation/services/ServiceInvocable.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql::test {

// The kind of client that each test service names when it declares its proxy; a test that calls
// the services through a client builds that client with the same value.
inline constexpr uint32_t kTypeClientServicesServeurs = 0x4;
using TJournalAppels = std::vector<std::string>;

// ---- Each parameter as text, so that one line shows a whole call

inline std::string TexteValeur(const String& AValeur) { return "'" + StringVersUtf8(AValeur) + "'"; }
// The first three parts and then each byte of the last, all in decimal and joined by dashes: D1 =
// 0xA1B2C3D4, D2 = 0xE5F6, D3 = 0x0718 and the bytes 1 to 7 and 0xFF give
// "2712847316-58870-1816-1-2-3-4-5-6-7-255".
inline std::string TexteValeur(const TGUID& AValeur) {
  std::string texte = std::to_string(AValeur.D1) + "-" + std::to_string(AValeur.D2) + "-" + std::to_string(AValeur.D3);
  for (const uint8_t octet : AValeur.D4) texte += "-" + std::to_string(octet);
  return texte;
}
// Takes the values that have no closer overload: texts and GUIDs go to the plain functions above,
// lists to the template below.
template <class T>
std::string TexteValeur(const T& AValeur) {
  // Enumerations are written as "#" and their number, so a line tells them from plain integers.
  if constexpr (std::is_enum_v<T>) {
    return "#" + std::to_string(static_cast<int>(AValeur));
  } else if constexpr (std::is_same_v<T, bool>) {
    // Handled before the general case, which would write a bool as 1 or 0.
    return AValeur ? "true" : "false";
  } else {
    // A uint8_t is promoted to int here, so a byte comes out as a number and not as a character.
    return std::to_string(AValeur);
  }
}
template <class T>
std::string TexteValeur(const std::vector<T>& AValeurs) {
  std::string texte = "[";
  // The text is longer than the opening bracket once an element has been added, so the comma comes
  // before every element but the first; an empty list stays "[]".
  for (const T& valeur : AValeurs) texte += (texte.size() > 1 ? "," : "") + TexteValeur(valeur);
  return texte + "]";
}
// The name of the operation is not checked against anything: each caller has to pass the name that
// its expected lines use.
template <class... T>
std::string Appel(const char* AOperation, const T&... AParametres) {
  // The fold over the comma operator runs from left to right, so the parameters keep their order,
  // and the separator goes before each one but the first. Appel("Dupliquer", 7, false) gives
  // "Dupliquer(7, false)"; with no parameters the fold does nothing and "()" remains.
  std::string texte;
  ((texte += (texte.empty() ? "" : ", ") + TexteValeur(AParametres)), ...);
  return std::string(AOperation) + "(" + texte + ")";
}

// ---- The base's notifications of server states, each written down as a
// call ("SurModificationEtatServeurDonnees(3, #1, [16 bytes])",
// "SurChangementEtatServeursUTI()")

class TAbonneEtatServeursDeTest
    : public TImplemente<TObjetInterfacable, INotifieurCSModificationDonneesRAMUTI,
                         INotifieurCSChangementEtatServeursUTI> {
 public:
  TAbonneEtatServeursDeTest() : TImplemente(true) {}

  // The line of a change of the data server (ADonnees) or secondary server
  // ANumero.
  static std::string Modification(bool ADonnees, uint32_t ANumero, TypeEtatServeur AEtat, const TGUID& AUtilisePar) {
    // The notifications carry the GUID as 16 bytes, so the expected line is built from the same
    // bytes and not from the dashed form that TexteValeur gives a TGUID.
    const std::array<uint8_t, 16> octets = AUtilisePar.EnOctets();
    return Appel(ADonnees ? "SurModificationEtatServeurDonnees" : "SurModificationEtatServeurSecondaire", ANumero,
                 AEtat, std::vector<uint8_t>(octets.begin(), octets.end()));
  }
  // Also used by the notification itself below, so the expected line and the written one cannot
  // drift apart.
  static std::string Changement() { return Appel("SurChangementEtatServeursUTI"); }

  // Writes the same form as Modification(true, ...), so a test can compare the two texts directly;
  // the name and the order of the parameters must stay equal in both places.
  void SurModificationEtatServeurDonnees(uint32_t ANumero, TypeEtatServeur AEtat,
                                         const std::vector<uint8_t>& AUtilisePar) override {
    Appels.push_back(Appel("SurModificationEtatServeurDonnees", ANumero, AEtat, AUtilisePar));
  }
  void SurModificationEtatServeurSecondaire(uint32_t ANumero, TypeEtatServeur AEtat,
                                            const std::vector<uint8_t>& AUtilisePar) override {
    Appels.push_back(Appel("SurModificationEtatServeurSecondaire", ANumero, AEtat, AUtilisePar));
  }
  void SurChangementEtatServeursUTI() override { Appels.push_back(Changement()); }

  // Filled in the order in which the notifications arrive, and public so that a test can read it
  // or clear it between two steps.
  TJournalAppels Appels;
};

// ---- Test implementations: each call is written down; an out number
// answers 40 plus the operation's position

template <class I>
class TServiceDeTest : public TImplemente<TServiceInvocable, I> {
 public:
  // The journal is kept by reference and not copied: the caller owns it, and it has to outlive the
  // service.
  TServiceDeTest(TListeProxiesServicesInvocables* AListe, TJournalAppels& AJournal)
      : TImplemente<TServiceInvocable, I>(AListe), FJournal(AJournal) {}

 protected:
  void DeclarerProxies() override {
    // The "this->" is needed because the base class depends on I; without it the compiler would
    // not look for DeclarerProxy there.
    this->DeclarerProxy(TProxyGeneriqueServiceInvocable::CreateDepuisInfoService(
        TInfoServiceInvocableAuto::Create<I>(), kTypeClientServicesServeurs, false));
  }
  // Gets the parameters that came in; an out number is left out of the line, since it is an answer
  // and not part of what was received.
  template <class... T>
  void Noter(const char* AOperation, const T&... AParametres) {
    FJournal.push_back(Appel(AOperation, AParametres...));
  }

 private:
  // Several services may share one journal, which then shows their calls in the order received,
  // but a line does not say which service wrote it.
  TJournalAppels& FJournal;
};

// The operations that create a record answer 41 to 44, a different number for each, so a call that
// reached the wrong one shows in the answer as well as in the journal.
class TServeurDonnees : public TServiceDeTest<IServiceServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  // The comma operator writes the line first and then sets the out number; the other creating
  // operations are written in the same way.
  void Creer(const String& A, bool B, uint32_t& ANumero) override { Noter("Creer", A, B), ANumero = 41; }
  void CreerSansNom(uint32_t& ANumero) override { Noter("CreerSansNom"), ANumero = 42; }
  void CreerAvecGUID(const String& A, uint32_t& ANumero) override { Noter("CreerAvecGUID", A), ANumero = 43; }
  void Dupliquer(uint32_t A, bool B, uint32_t& ANumero) override { Noter("Dupliquer", A, B), ANumero = 44; }
  void ModifierNomSysteme(uint32_t A, const String& B) override { Noter("ModifierNomSysteme", A, B); }
  void ModifierNomPublie(uint32_t A, const String& B) override { Noter("ModifierNomPublie", A, B); }
  void ModifierAdresseIpEcoute(uint32_t A, const String& B) override { Noter("ModifierAdresseIpEcoute", A, B); }
  // The port is a 16-bit number, so the largest one a line can show is 65535.
  void ModifierPortTcpEcoute(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpEcoute", A, B); }
  void ModifierAdresseIpEcouteAdmin(uint32_t A, const String& B) override {
    Noter("ModifierAdresseIpEcouteAdmin", A, B);
  }
  void ModifierPortTcpEcouteAdmin(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpEcouteAdmin", A, B); }
  // The whole list goes into one line, each address in quotes, so its order and its length can
  // both be compared.
  void ModifierAdressesIpLocales(uint32_t A, const std::vector<String>& B) override {
    Noter("ModifierAdressesIpLocales", A, B);
  }
  void ModifierNomMachineLocale(uint32_t A, const String& B) override { Noter("ModifierNomMachineLocale", A, B); }
  void ModifierAdressePublique(uint32_t A, const String& B) override { Noter("ModifierAdressePublique", A, B); }
  void ModifierPortTcpPublic(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpPublic", A, B); }
  void SupprimerAssociationPosteHote(uint32_t A) override { Noter("SupprimerAssociationPosteHote", A); }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
  // One call gives one line whatever the number of records, for example
  // "SupprimerTableau([5,0,4294967295])".
  void SupprimerTableau(const std::vector<uint32_t>& A) override { Noter("SupprimerTableau", A); }
  void AppliquerUnModele(uint32_t A, uint32_t B) override { Noter("AppliquerUnModele", A, B); }
};

// The single operation has no out number, so the journal is the only trace of the call.
class TServeurDonneesAsync : public TServiceDeTest<IServiceServeurDonneesAsync> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void ModifierNomBaseAssociee(uint32_t A, const String& B) override { Noter("ModifierNomBaseAssociee", A, B); }
};

// Several operations bear the same names as in TServeurDonnees, such as Creer and Supprimer. Where
// the parameters also agree the lines are identical, so a test that serves both over one journal
// must know which service it called.
class TServeurSecondaire : public TServiceDeTest<IServiceServeurSecondaire> {
 public:
  using TServiceDeTest::TServiceDeTest;
  // The kind of server is an enumeration and appears as "#" with its number, between the plain
  // number and the quoted texts.
  void Creer(uint32_t A, TypeGenreServeurSecondaire B, const String& C, const String& D, uint32_t& ANumero) override {
    Noter("Creer", A, B, C, D), ANumero = 41;
  }
  // The GUID arrives here as text and is therefore written in quotes: "CreerAvecGUID(3, '{G}', #3,
  // 'pub', '/racine')". The answer is 42, where the operation of the same name in TServeurDonnees
  // answers 43, because its position differs.
  void CreerAvecGUID(uint32_t A, const String& B, TypeGenreServeurSecondaire C, const String& D, const String& E,
                     uint32_t& ANumero) override {
    Noter("CreerAvecGUID", A, B, C, D, E), ANumero = 42;
  }
  void ModifierNomPublie(uint32_t A, const String& B) override { Noter("ModifierNomPublie", A, B); }
  void ModifierAdresseIpEcouteDonnees(uint32_t A, const String& B) override {
    Noter("ModifierAdresseIpEcouteDonnees", A, B);
  }
  void ModifierPortTcpEcouteDonnees(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpEcouteDonnees", A, B); }
  void ModifierAdresseIpEcouteAdminDonnees(uint32_t A, const String& B) override {
    Noter("ModifierAdresseIpEcouteAdminDonnees", A, B);
  }
  void ModifierPortTcpEcouteAdminDonnees(uint32_t A, uint16_t B) override {
    Noter("ModifierPortTcpEcouteAdminDonnees", A, B);
  }
  void ModifierChiffre(uint32_t A, bool B) override { Noter("ModifierChiffre", A, B); }
  void ModifierRacine(uint32_t A, const String& B) override { Noter("ModifierRacine", A, B); }
  void ModifierAdressesIpLocalesDonnees(uint32_t A, const std::vector<String>& B) override {
    Noter("ModifierAdressesIpLocalesDonnees", A, B);
  }
  void ModifierNomMachineLocaleDonnees(uint32_t A, const String& B) override {
    Noter("ModifierNomMachineLocaleDonnees", A, B);
  }
  void ModifierUrlPubliqueDonnees(uint32_t A, const String& B) override { Noter("ModifierUrlPubliqueDonnees", A, B); }
  void ModifierPortTcpPublicDonnees(uint32_t A, uint16_t B) override { Noter("ModifierPortTcpPublicDonnees", A, B); }
  void SupprimerAssociationPosteHote(uint32_t A) override { Noter("SupprimerAssociationPosteHote", A); }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
  void SupprimerTableau(const std::vector<uint32_t>& A) override { Noter("SupprimerTableau", A); }
};

class TEtatServeurDonnees : public TServiceDeTest<IServiceEtatServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  // The second parameter is signed, so a negative value keeps its sign in the line:
  // "ServeurDonneesArrete(1, -5)".
  void ServeurDonneesArrete(uint32_t A, int32_t B) override { Noter("ServeurDonneesArrete", A, B); }
  void ServeurDonneesLance(uint32_t A, const String& B, const std::vector<String>& C) override {
    Noter("ServeurDonneesLance", A, B, C);
  }
  void ServeurDonneesEnService(uint32_t A, uint16_t B) override { Noter("ServeurDonneesEnService", A, B); }
};

class TEtatServeurSecondaire : public TServiceDeTest<IServiceEtatServeurSecondaire> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void ServeurSecondaireArrete(uint32_t A, int32_t B) override { Noter("ServeurSecondaireArrete", A, B); }
  void ServeurSecondaireLance(uint32_t A, bool B, const String& C, const std::vector<String>& D) override {
    Noter("ServeurSecondaireLance", A, B, C, D);
  }
  // The second parameter is a signed 32-bit number here, whereas ServeurDonneesEnService takes an
  // unsigned 16-bit one.
  void ServeurSecondaireEnService(uint32_t A, int32_t B) override { Noter("ServeurSecondaireEnService", A, B); }
};

class TModeleServeurDonnees : public TServiceDeTest<IServiceModeleServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  void Creer(const String& A, uint32_t& ANumero) override { Noter("Creer", A), ANumero = 41; }
  void CreerDepuisServeurDonnees(uint32_t A, uint32_t& ANumero) override {
    Noter("CreerDepuisServeurDonnees", A), ANumero = 42;
  }
  // The out number comes last in the signature but not in the line, which stops at the name:
  // "CreerDepuisServeurDonneesEtNom(4, 'Modèle')".
  void CreerDepuisServeurDonneesEtNom(uint32_t A, const String& B, uint32_t& ANumero) override {
    Noter("CreerDepuisServeurDonneesEtNom", A, B), ANumero = 43;
  }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
};

class TUtilisateurServeurDonnees : public TServiceDeTest<IServiceUtilisateurServeurDonnees> {
 public:
  using TServiceDeTest::TServiceDeTest;
  // This GUID is a real TGUID, so it is written in decimal parts joined by dashes and without
  // quotes, unlike the text taken by TServeurSecondaire's CreerAvecGUID.
  void Creer(const TGUID& A, const String& B, uint32_t C, uint32_t& ANumero) override {
    Noter("Creer", A, B, C), ANumero = 41;
  }
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
};

class TUtilisateurServeurDonneesAsync : public TServiceDeTest<IServiceUtilisateurServeurDonneesAsync> {
 public:
  using TServiceDeTest::TServiceDeTest;
  // Writes the same line as the Supprimer of TUtilisateurServeurDonnees; only the contract used
  // for the call tells the two apart.
  void Supprimer(uint32_t A) override { Noter("Supprimer", A); }
};

}  // namespace ql::test
