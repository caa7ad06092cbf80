// The test port of the SOAP run time: one operation per carried kind
// (texts, Booleans, integers, reals, date-times, bytes, enumerations by
// name and by ordinal, arrays, remotable objects with nested objects and
// arrays), a plain fault, a typed fault with an integer detail, and an
// operation that needs an object parameter.
//
// EnregistrerPortSoapDeTest registers it as the service frame registers a
// port: remotable types, interface with "UTF-8", invoke options, default
// SOAPAction kPrefixeActionSoapDeTest + "-Port" + kNomPortSoapDeTest +
// "#%operationName%", invokable class. TSWPortSoapDeTest counts the
// objects created and alive (one per call).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Chaine.h"
#include "framework/base/Exception.h"
#include "framework/invocation/services/DeclarationServiceInvocable.h"
#include "framework/objets/Interface.h"
#include "web/http/soap/RegistresSoap.h"
#include "web/http/soap/TypesSoap.h"

namespace ql::test {

inline constexpr char16_t kEspaceNomsSoapDeTest[] = u"http://castellan.invalid/soap/test";
inline constexpr char16_t kPrefixeActionSoapDeTest[] = u"urn:SvcAdminControleur";
inline constexpr char16_t kNomPortSoapDeTest[] = u"PortSoapDeTest";

QL_ENUMERATION(TypeCouleurSoapDeTest, csRouge, csVert, csBleuMarine)
// Converted by ordinal: its name ends with "SvcW".
QL_ENUMERATION(TypeNiveauSoapDeTestSvcW, nsBas, nsMoyen, nsHaut)

class TSousFicheSoapDeTest : public TRemotable {
  QL_CLASSE(TSousFicheSoapDeTest, TRemotable)

 public:
  String Libelle;
  int32_t Valeur = 0;
};
QL_ARTICLE(TSousFicheSoapDeTest, Libelle, Valeur)

// Every kind as a published property.
class TFicheSoapDeTest : public TRemotable {
  QL_CLASSE(TFicheSoapDeTest, TRemotable)

 public:
  String Nom;
  bool Actif = false;
  int32_t Entier = 0;
  uint32_t NonSigne = 0;
  uint16_t Court = 0;
  double Reel = 0;
  TDateHeureSoap Date;
  std::vector<uint8_t> Octets;
  TypeCouleurSoapDeTest Couleur = csRouge;
  TypeNiveauSoapDeTestSvcW Niveau = nsBas;
  std::vector<String> Etiquettes;
  std::unique_ptr<TSousFicheSoapDeTest> Principale;
  std::vector<std::unique_ptr<TSousFicheSoapDeTest>> Annexes;
  // Nests a record of its own class (bounded by the decoder's depth).
  std::unique_ptr<TFicheSoapDeTest> Suivante;
};
QL_ARTICLE(TFicheSoapDeTest, Nom, Actif, Entier, NonSigne, Court, Reel, Date, Octets, Couleur, Niveau, Etiquettes,
           Principale, Annexes, Suivante)

// A typed fault: the password criteria that failed, as a bit set.
class ECriteresMdpSoapDeTest : public ERemotableException {
  QL_CLASSE(ECriteresMdpSoapDeTest, ERemotableException)

 public:
  ECriteresMdpSoapDeTest(String AMessage, int32_t ACriteres)
      : ERemotableException(std::move(AMessage)), CriteresMdpEnEchec(ACriteres) {}
  int32_t CriteresMdpEnEchec = 0;
};
QL_ARTICLE(ECriteresMdpSoapDeTest, CriteresMdpEnEchec)

struct ISWPortSoapDeTest : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{6C1E2B7A-0F43-4D95-A8B2-51D7E3C90F16}");

  virtual String EchoTexte(const String& ATexte) = 0;
  virtual bool EchoBooleen(bool ABooleen) = 0;
  virtual int32_t EchoEntier(int32_t AEntier) = 0;
  virtual uint32_t EchoNonSigne(uint32_t ANonSigne) = 0;
  virtual uint16_t EchoCourt(uint16_t ACourt) = 0;
  // A service method never answers a real: its text comes back.
  virtual String ReelEnTexte(double AReel) = 0;
  virtual TDateHeureSoap EchoDateHeure(TDateHeureSoap ADate) = 0;
  virtual std::vector<uint8_t> EchoOctets(const std::vector<uint8_t>& AOctets) = 0;
  virtual TypeCouleurSoapDeTest EchoCouleur(TypeCouleurSoapDeTest ACouleur) = 0;
  virtual TypeNiveauSoapDeTestSvcW EchoNiveau(TypeNiveauSoapDeTestSvcW ANiveau) = 0;
  virtual std::vector<String> EchoTextes(const std::vector<String>& ATextes) = 0;
  virtual int32_t CompterEntiers(const std::vector<int32_t>& AEntiers) = 0;
  // A copy of the record (a new object).
  virtual TFicheSoapDeTest* EchoFiche(TFicheSoapDeTest* AFiche) = 0;
  // Reads the record's fields: refused before the call when it is nil.
  virtual String NomFiche(TFicheSoapDeTest* AFiche) = 0;
  // Raises Exception AMessage.
  virtual void Echouer(const String& AMessage) = 0;
  // Raises ECriteresMdpSoapDeTest with ACriteres unless it is 0.
  virtual void ChangerMotDePasse(const String& AMotDePasse, int32_t ACriteres) = 0;
  // Doubles ATotal (a T& parameter, written back after the result).
  virtual int32_t Doubler(int32_t& ATotal) = 0;
};
QL_SERVICE_INVOCABLE(ISWPortSoapDeTest,
                     (EchoTexte, "ATexte"),
                     (EchoBooleen, "ABooleen"),
                     (EchoEntier, "AEntier"),
                     (EchoNonSigne, "ANonSigne"),
                     (EchoCourt, "ACourt"),
                     (ReelEnTexte, "AReel"),
                     (EchoDateHeure, "ADate"),
                     (EchoOctets, "AOctets"),
                     (EchoCouleur, "ACouleur"),
                     (EchoNiveau, "ANiveau"),
                     (EchoTextes, "ATextes"),
                     (CompterEntiers, "AEntiers"),
                     (EchoFiche, "AFiche"),
                     (NomFiche, "AFiche"),
                     (Echouer, "AMessage"),
                     (ChangerMotDePasse, "AMotDePasse, ACriteres"),
                     (Doubler, "ATotal"))

class TSWPortSoapDeTest final : public TImplemente<TInvokableClass, ISWPortSoapDeTest> {
 public:
  TSWPortSoapDeTest();
  ~TSWPortSoapDeTest() override;

  // Objects created since the program started, and alive now.
  static inline int Crees = 0;
  static inline int Vivants = 0;

  String EchoTexte(const String& ATexte) override { return ATexte; }
  bool EchoBooleen(bool ABooleen) override { return ABooleen; }
  int32_t EchoEntier(int32_t AEntier) override { return AEntier; }
  uint32_t EchoNonSigne(uint32_t ANonSigne) override { return ANonSigne; }
  uint16_t EchoCourt(uint16_t ACourt) override { return ACourt; }
  String ReelEnTexte(double AReel) override;
  TDateHeureSoap EchoDateHeure(TDateHeureSoap ADate) override { return ADate; }
  std::vector<uint8_t> EchoOctets(const std::vector<uint8_t>& AOctets) override { return AOctets; }
  TypeCouleurSoapDeTest EchoCouleur(TypeCouleurSoapDeTest ACouleur) override { return ACouleur; }
  TypeNiveauSoapDeTestSvcW EchoNiveau(TypeNiveauSoapDeTestSvcW ANiveau) override { return ANiveau; }
  std::vector<String> EchoTextes(const std::vector<String>& ATextes) override { return ATextes; }
  int32_t CompterEntiers(const std::vector<int32_t>& AEntiers) override { return static_cast<int32_t>(AEntiers.size()); }
  TFicheSoapDeTest* EchoFiche(TFicheSoapDeTest* AFiche) override;
  String NomFiche(TFicheSoapDeTest* AFiche) override { return AFiche->Nom; }
  void Echouer(const String& AMessage) override { throw Exception(AMessage); }
  void ChangerMotDePasse(const String& AMotDePasse, int32_t ACriteres) override;
  int32_t Doubler(int32_t& ATotal) override {
    ATotal *= 2;
    return ATotal;
  }
};

// A deep copy of a record.
std::unique_ptr<TFicheSoapDeTest> CopierFicheSoapDeTest(const TFicheSoapDeTest& AFiche);

// Registers the test port with the process's registries, as the service
// frame does.
void EnregistrerPortSoapDeTest();

}  // namespace ql::test
