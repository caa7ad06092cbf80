/*
 * Implements the SOAP test port's operations that are not inline in its header, and registers the
 * port. Record echoes go through a deep copy, so the answer shares no nested object with the
 * request. The constructor and destructor keep two static counters that tests read to check that
 * port objects are created and then freed.
 */
#include "tests/web/http/soap/PortSoapDeTest.h"

#include "framework/invocation/services/InterfaceGeneree.h"
#include "web/http/soap/CodecSoap.h"

namespace ql::test {

QL_SERVICE_INVOCABLE_IMPLEMENTATION(ISWPortSoapDeTest)

TSWPortSoapDeTest::TSWPortSoapDeTest() {
  ++Crees;
  ++Vivants;
}

TSWPortSoapDeTest::~TSWPortSoapDeTest() { --Vivants; }

String TSWPortSoapDeTest::ReelEnTexte(double AReel) { return Utf8VersString(ReelEnTexteXsd(AReel)); }

// The unique_ptr members rule out an implicit copy, so each field is copied by hand: a field added
// to the record must be added here too. Suivante is copied by recursion, one level per chained
// record.
std::unique_ptr<TFicheSoapDeTest> CopierFicheSoapDeTest(const TFicheSoapDeTest& AFiche) {
  auto copie = std::make_unique<TFicheSoapDeTest>();
  copie->Nom = AFiche.Nom;
  copie->Actif = AFiche.Actif;
  copie->Entier = AFiche.Entier;
  copie->NonSigne = AFiche.NonSigne;
  copie->Court = AFiche.Court;
  copie->Reel = AFiche.Reel;
  copie->Date = AFiche.Date;
  copie->Octets = AFiche.Octets;
  copie->Couleur = AFiche.Couleur;
  copie->Niveau = AFiche.Niveau;
  copie->Etiquettes = AFiche.Etiquettes;
  if (AFiche.Principale) copie->Principale = std::make_unique<TSousFicheSoapDeTest>(*AFiche.Principale);
  // A null entry stays null, so the copy keeps the array's length and positions.
  for (const auto& annexe : AFiche.Annexes)
    copie->Annexes.push_back(annexe ? std::make_unique<TSousFicheSoapDeTest>(*annexe) : nullptr);
  if (AFiche.Suivante) copie->Suivante = CopierFicheSoapDeTest(*AFiche.Suivante);
  return copie;
}

// AFiche must not be null. release() hands ownership of the new record to the caller.
TFicheSoapDeTest* TSWPortSoapDeTest::EchoFiche(TFicheSoapDeTest* AFiche) { return CopierFicheSoapDeTest(*AFiche).release(); }

void TSWPortSoapDeTest::ChangerMotDePasse(const String&, int32_t ACriteres) {
  // With 5, the fault carries CriteresMdpEnEchec = 5; with 0 the call returns normally.
  if (ACriteres != 0) throw ECriteresMdpSoapDeTest(u"Le mot de passe ne respecte pas les critères.", ACriteres);
}

void EnregistrerPortSoapDeTest() {
  TRegistreTypesSoap& types = RegistreTypesSoap();
  types.EnregistrerClasse<TSousFicheSoapDeTest>(kEspaceNomsSoapDeTest);
  types.EnregistrerClasse<TFicheSoapDeTest>(kEspaceNomsSoapDeTest);
  types.EnregistrerClasse<TypeCouleurSoapDeTest>(kEspaceNomsSoapDeTest);
  types.EnregistrerClasse<ECriteresMdpSoapDeTest>(kEspaceNomsSoapDeTest);
  TRegistreInvocationSoap& invocations = RegistreInvocationSoap();
  invocations.EnregistrerInterface<ISWPortSoapDeTest>(kEspaceNomsSoapDeTest, u"UTF-8");
  invocations.EnregistrerOptionsInvocation(ISWPortSoapDeTest::IID, {ioDocument, ioHasNamespace});
  // For EchoEntier the action reads urn:SvcAdminControleur-PortPortSoapDeTest#EchoEntier: "Port"
  // appears twice because the port's name starts with it.
  invocations.EnregistrerActionSoapParDefaut(
      ISWPortSoapDeTest::IID, String(kPrefixeActionSoapDeTest) + u"-Port" + kNomPortSoapDeTest + u"#" + kMarqueNomOperationSoap);
  invocations.EnregistrerFaute<ECriteresMdpSoapDeTest>(ISWPortSoapDeTest::IID, "ChangerMotDePasse");
  invocations.EnregistrerClasseInvocable<ISWPortSoapDeTest, TSWPortSoapDeTest>();
}

}  // namespace ql::test
