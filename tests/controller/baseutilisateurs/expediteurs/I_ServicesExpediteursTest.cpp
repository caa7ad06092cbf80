// The senders' contracts as a remote client receives them (golden
// descriptions) and called over the in-process connection.
#include "controller/baseutilisateurs/expediteurs/I_ServicesExpediteurs.h"

#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "framework/serialisation/resultats/Resultat.h"
#include "tests/controller/baseutilisateurs/ServiceRecepteurDeTest.h"

namespace ql::test_I_ServicesExpediteurs {
namespace {

using TNumeros = std::vector<uint32_t>;

// What the served side received, each call overwriting the last.
struct TRecus {
  // Each served method writes its own label here, so a test checks it first to know which method
  // ran. The other fields mean something only for the method named: those it does not write keep
  // the value of an earlier call, or their default when nothing has set them.
  String Operation;
  uint32_t Numero = 0;
  uint32_t NumeroServeur = 0;
  String Texte;
  TGUID Identifiant;
  TypeLoginOffusque Nom;
  TypeLoginOffusque Adresse;
  TypeMotDePasseOffusque Cle;
  bool EstPartagee = false;
  TypeCompteExpediteur Compte;
  TypeInformationsExpediteur Informations;
  TNumeros Numeros;
  TypeOptionOperationTableau Option = OOT_AnnulerSiErreur;
};

// Serves I to every kind of client and writes what it receives into the
// test's record.
template <class I>
class TServiceRecepteur : public test::TServiceRecepteurDeTest<I, TRecus> {
 public:
  using test::TServiceRecepteurDeTest<I, TRecus>::TServiceRecepteurDeTest;

 protected:
  using test::TServiceRecepteurDeTest<I, TRecus>::Recus;
  // Used by the methods that are about one number; those that have none pass 0, which also wipes
  // the number left by the previous call. Parameters beyond the number are stored by the caller
  // after this returns.
  void Recevoir(String AOperation, uint32_t ANumero) {
    Recus.Operation = std::move(AOperation);
    Recus.Numero = ANumero;
  }
  // The span only views the caller's numbers, so they are copied into the record's own vector to
  // stay readable once the call is over. Numero is not touched: after Supprimer(22), a
  // SupprimerTableau leaves 22 there.
  void RecevoirTableau(String AOperation, std::span<const uint32_t> ANumeros, TypeOptionOperationTableau AOption) {
    Recus.Operation = std::move(AOperation);
    Recus.Numeros.assign(ANumeros.begin(), ANumeros.end());
    Recus.Option = AOption;
  }
};

class TServiceCompte : public TServiceRecepteur<IServiceCompteExpediteur> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  void ModifierNom(uint32_t ANumeroCompteExpediteur, const String& ANomExpediteur) override {
    Recevoir(u"ModifierNom", ANumeroCompteExpediteur);
    Recus.Texte = ANomExpediteur;
  }
  // The label carries "compte" because the sender information service also has a Supprimer and
  // writes to the same type of record; with one shared label, a call that reached the wrong
  // service could pass.
  void Supprimer(uint32_t ANumeroCompteExpediteur) override { Recevoir(u"Supprimer compte", ANumeroCompteExpediteur); }
};

class TServiceCompteAsync : public TServiceRecepteur<IServiceCompteExpediteurAsync> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  void ModifierAsync(uint32_t ANumeroCompteExpediteur, const TypeCompteExpediteur& ACompteExpediteur) override {
    Recevoir(u"ModifierAsync compte", ANumeroCompteExpediteur);
    Recus.Compte = ACompteExpediteur;
  }
};

// Covers what travels back to the client as well as what reaches the service: Creer and Modifier
// write into the caller's record, Creer also fills a number, and SupprimerTableau returns a result
// object.
class TServiceInformations : public TServiceRecepteur<IServiceInformationsExpediteur> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  // The record comes back changed, as the service writes it.
  void Creer(TypeInformationsExpediteur& AInformationsExpediteur, uint32_t& ANumeroCree) override {
    Recevoir(u"Creer", 0);
    // The copy must be taken before the record is changed below. It keeps what the client sent,
    // Ident 5 for instance, while the client's own record comes back with Ident 77; taken later,
    // it would hold the service's values and hide a loss on the way in.
    Recus.Informations = AInformationsExpediteur;
    AInformationsExpediteur.Ident = 77;
    AInformationsExpediteur.Utilise = true;
    // Differs from the 77 given to Ident, so the test can tell the output number from the record's
    // own field.
    ANumeroCree = 78;
  }
  void Modifier(uint32_t ANumeroInformationsExpediteur, TypeInformationsExpediteur& AInformationsExpediteur) override {
    Recevoir(u"Modifier", ANumeroInformationsExpediteur);
    Recus.Informations = AInformationsExpediteur;
    // Only this field is replaced, after the copy. The test can then see both that a change comes
    // back and that an untouched field such as NumeroServeurDonnees is still 9.
    AInformationsExpediteur.AdresseReponse = TypeChaineChiffree::CreateValChiffree({0xAB});
  }
  void Supprimer(uint32_t ANumeroInformationsExpediteur) override {
    Recevoir(u"Supprimer", ANumeroInformationsExpediteur);
  }
  IPtr<IResultat> SupprimerTableau(std::span<const uint32_t> ATableauInformationsExpediteur,
                                   TypeOptionOperationTableau AOption) override {
    RecevoirTableau(u"SupprimerTableau", ATableauInformationsExpediteur, AOption);
    // The qualification is needed: inside this class, plain Creer finds the member function above
    // and hides the ql function template. An error with a text is returned, not null, so that the
    // client has a result whose state and text can be checked after the crossing.
    return ql::Creer<TErreur>(u"refusé");
  }
};

// These methods return nothing and take their records by const reference, so no answer can show
// that a call worked. What they leave in Recus is the sole evidence the test has.
class TServiceInformationsAsync : public TServiceRecepteur<IServiceInformationsExpediteurAsync> {
 public:
  using TServiceRecepteur::TServiceRecepteur;
  void AjouterAsync(uint32_t ANumeroUtilisateur, const TypeLoginOffusque& AAdresseExpediteur,
                    const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee,
                    uint32_t ANumeroServeurDonnees) override {
    Recevoir(u"AjouterAsync", ANumeroUtilisateur);
    Recus.Adresse = AAdresseExpediteur;
    Recus.Cle = ACleRecuperation;
    Recus.EstPartagee = AEstPartagee;
    Recus.NumeroServeur = ANumeroServeurDonnees;
  }
  void AjouterPourUtilisateurDonneesAsync(const TGUID& AIdentifiant, const TypeLoginOffusque& ANomUtilisateur,
                                          const TypeLoginOffusque& AAdresseExpediteur,
                                          const TypeMotDePasseOffusque& ACleRecuperation, bool AEstPartagee,
                                          uint32_t ANumeroServeurDonnees) override {
    // The user is designated by a GUID here, not by a number, hence the 0.
    Recevoir(u"AjouterPourUtilisateurDonneesAsync", 0);
    Recus.Identifiant = AIdentifiant;
    Recus.Nom = ANomUtilisateur;
    Recus.Adresse = AAdresseExpediteur;
    Recus.Cle = ACleRecuperation;
    Recus.EstPartagee = AEstPartagee;
    Recus.NumeroServeur = ANumeroServeurDonnees;
  }
  void CreerAsync(const TypeInformationsExpediteur& AInformationsExpediteur) override {
    Recevoir(u"CreerAsync", 0);
    Recus.Informations = AInformationsExpediteur;
  }
  void ModifierAsync(uint32_t ANumeroInformationsExpediteur,
                     const TypeInformationsExpediteur& AInformationsExpediteur) override {
    Recevoir(u"ModifierAsync", ANumeroInformationsExpediteur);
    Recus.Informations = AInformationsExpediteur;
  }
  void SupprimerAsync(uint32_t ANumeroInformationsExpediteur) override {
    Recevoir(u"SupprimerAsync", ANumeroInformationsExpediteur);
  }
  void SupprimerTableauAsync(std::span<const uint32_t> ATableauInformationsExpediteur,
                             TypeOptionOperationTableau AOption) override {
    RecevoirTableau(u"SupprimerTableauAsync", ATableauInformationsExpediteur, AOption);
  }
};

// The services served to a client over the in-process connection.
using TBanc = test::TBancContratsDeTest<TRecus, TServiceCompte, TServiceCompteAsync, TServiceInformations,
                                        TServiceInformationsAsync>;

// The contracts are listed here separately from the services in TBanc, so one added there is not
// checked until it is added to this list too.
TEST(ServicesExpediteurs, TheDescriptionsReceivedAreTheRecordedOnes) {
  TBanc banc;
  banc.VerifierDescriptions<IServiceCompteExpediteur, IServiceCompteExpediteurAsync, IServiceInformationsExpediteur,
                            IServiceInformationsExpediteurAsync>();
}

// The bytes are taken as the enciphered value itself; nothing is enciphered here and the tests
// never decipher it, they just compare bytes. That allows arbitrary contents, such as a zero byte
// in the middle or no byte at all.
TypeChaineChiffree Chiffree(std::vector<uint8_t> AOctets) { return TypeChaineChiffree::CreateValChiffree(AOctets); }

// A record whose every field differs from the defaults.
TypeInformationsExpediteur InformationsCompletes() {
  // The user number is one below the largest 32-bit value, so a narrower type on the way would
  // alter it. The reply address has a zero byte between two others, which would cut it short if it
  // were handled as zero-terminated text.
  return TypeInformationsExpediteur{5,    0xFFFFFFFEu, Chiffree({1, 0, 2}), 6,  false, false, true,
                                    true, 9,           GU_ServeurDonnees};
}

// Compares field by field so that a failure names the field that was lost. A field added to the
// record must be added here as well, or its loss would go unnoticed.
void ExpectMemesInformations(const TypeInformationsExpediteur& ARecu, const TypeInformationsExpediteur& AEnvoye) {
  EXPECT_EQ(ARecu.Ident, AEnvoye.Ident);
  EXPECT_EQ(ARecu.NumeroUtilisateur, AEnvoye.NumeroUtilisateur);
  EXPECT_EQ(ARecu.AdresseReponse, AEnvoye.AdresseReponse);
  EXPECT_EQ(ARecu.NumeroCompteExpediteur, AEnvoye.NumeroCompteExpediteur);
  EXPECT_EQ(ARecu.TousEnCopieCachee, AEnvoye.TousEnCopieCachee);
  EXPECT_EQ(ARecu.EnvoyerSurLeServeur, AEnvoye.EnvoyerSurLeServeur);
  EXPECT_EQ(ARecu.Utilise, AEnvoye.Utilise);
  EXPECT_EQ(ARecu.AUneQuestionSecrete, AEnvoye.AUneQuestionSecrete);
  EXPECT_EQ(ARecu.NumeroServeurDonnees, AEnvoye.NumeroServeurDonnees);
  EXPECT_EQ(ARecu.GenreUtilisateur, AEnvoye.GenreUtilisateur);
}

// The record is read straight after each call, asynchronous ones included, without any wait. The
// checks therefore rely on the in-process connection having served the call by the time it
// returns.
TEST(ServicesExpediteurs, TheAccountCallsReachTheServiceWithEveryParameter) {
  TBanc banc;
  TRecus& recus = banc.Recus;
  // The accented letters fit in one byte in Latin-1 but the long dash does not, so a text narrowed
  // to single bytes on the way would come out different.
  banc.Distant<IServiceCompteExpediteur>()->ModifierNom(12, u"Vie scolaire — Lycée");
  EXPECT_EQ(recus.Operation, u"ModifierNom");
  EXPECT_EQ(recus.Numero, 12u);
  EXPECT_EQ(recus.Texte, u"Vie scolaire — Lycée");
  banc.Distant<IServiceCompteExpediteur>()->Supprimer(13);
  EXPECT_EQ(recus.Operation, u"Supprimer compte");
  EXPECT_EQ(recus.Numero, 13u);

  TypeCompteExpediteur compte{3, TypeLoginOffusque(u"Secrétariat"), Chiffree({0xFF, 0}), Chiffree({}), true};
  // Adds an option to the mode the constructor gave the name. If the service side rebuilt the name
  // from its text alone, it would get the constructor's mode and the comparison of ModeComparaison
  // below would fail.
  compte.Nom.ModeComparaison.Inclure(coIgnoreNonSpace);
  banc.Distant<IServiceCompteExpediteurAsync>()->ModifierAsync(14, compte);
  EXPECT_EQ(recus.Operation, u"ModifierAsync compte");
  EXPECT_EQ(recus.Numero, 14u);
  EXPECT_EQ(recus.Compte.Ident, 3u);
  EXPECT_EQ(recus.Compte.Nom.ValeurOffusquee, compte.Nom.ValeurOffusquee) << "still obfuscated";
  EXPECT_EQ(recus.Compte.Nom.ModeComparaison, compte.Nom.ModeComparaison);
  EXPECT_EQ(recus.Compte.Nom.GetValeur(), u"Secrétariat");
  EXPECT_EQ(recus.Compte.Adresse, Chiffree({0xFF, 0}));
  EXPECT_TRUE(recus.Compte.CleRecuperation.IsEmpty());
  EXPECT_TRUE(recus.Compte.EstPartage);
}

TEST(ServicesExpediteurs, TheSenderInformationCallsReachTheServiceAndComeBack) {
  TBanc banc;
  TRecus& recus = banc.Recus;
  const IPtr<IServiceInformationsExpediteur> service = banc.Distant<IServiceInformationsExpediteur>();
  TypeInformationsExpediteur informations = InformationsCompletes();
  uint32_t cree = 0;
  // The record and the number are passed by reference and overwritten by the call, so what was
  // sent is compared afterwards with a fresh InformationsCompletes(), not with this variable.
  service->Creer(informations, cree);
  EXPECT_EQ(recus.Operation, u"Creer");
  ExpectMemesInformations(recus.Informations, InformationsCompletes());
  EXPECT_EQ(cree, 78u);
  EXPECT_EQ(informations.Ident, 77u) << "in-out: the service's changes come back";
  EXPECT_TRUE(informations.Utilise);
  EXPECT_EQ(informations.AdresseReponse, Chiffree({1, 0, 2}));

  // Starts again from the full record because Creer left Ident at 77; sending that one would make
  // the comparison below fail, 77 against 5.
  informations = InformationsCompletes();
  service->Modifier(21, informations);
  EXPECT_EQ(recus.Operation, u"Modifier");
  EXPECT_EQ(recus.Numero, 21u);
  ExpectMemesInformations(recus.Informations, InformationsCompletes());
  EXPECT_EQ(informations.AdresseReponse, Chiffree({0xAB}));
  EXPECT_EQ(informations.NumeroServeurDonnees, 9u);

  service->Supprimer(22);
  EXPECT_EQ(recus.Operation, u"Supprimer");
  EXPECT_EQ(recus.Numero, 22u);
  // The temporary vector lives until the end of this full statement, so the span made from it
  // stays valid for the whole call. The second number is the largest a uint32_t can hold.
  const IPtr<IResultat> resultat =
      service->SupprimerTableau(TNumeros{1, 0xFFFFFFFFu}, OOT_ContinuerSiErreurRetourSucces);
  // Stops the test on a null result, since the next lines dereference it.
  ASSERT_TRUE(resultat);
  EXPECT_TRUE(resultat->EstErreur());
  EXPECT_EQ(resultat->GetTexte(), u"refusé");
  EXPECT_EQ(recus.Numeros, (TNumeros{1, 0xFFFFFFFFu}));
  EXPECT_EQ(recus.Option, OOT_ContinuerSiErreurRetourSucces);
}

TEST(ServicesExpediteurs, TheAsynchronousSenderInformationCallsReachTheService) {
  TBanc banc;
  TRecus& recus = banc.Recus;
  const IPtr<IServiceInformationsExpediteurAsync> service = banc.Distant<IServiceInformationsExpediteurAsync>();
  const TypeLoginOffusque adresse(u"Prof@College.fr");
  const TypeMotDePasseOffusque cle(u"Clé de récupération");

  service->AjouterAsync(31, adresse, cle, true, 32);
  EXPECT_EQ(recus.Operation, u"AjouterAsync");
  EXPECT_EQ(recus.Numero, 31u);
  EXPECT_EQ(recus.Adresse.ValeurOffusquee, adresse.ValeurOffusquee);
  // A login ignores case when compared, while the key below has no option set and so compares
  // exactly. Both modes must arrive along with the values.
  EXPECT_EQ(recus.Adresse.ModeComparaison, TCompareOptions{coIgnoreCase});
  EXPECT_TRUE(recus.Cle.MemeValeurQue(u"Clé de récupération"));
  EXPECT_EQ(recus.Cle.ModeComparaison, TCompareOptions{});
  EXPECT_TRUE(recus.EstPartagee);
  EXPECT_EQ(recus.NumeroServeur, 32u);

  // Its sixteen bytes are all different, 01 to 10 in hexadecimal, so two swapped parts or a wrong
  // byte order would give another GUID.
  constexpr TGUID kIdentifiant = QL_GUID("{04030201-0605-0807-090A-0B0C0D0E0F10}");
  // The flag and the server number differ from the true and 32 of the previous call. As the record
  // keeps old values, a parameter that was not passed on would show up as one of those.
  service->AjouterPourUtilisateurDonneesAsync(kIdentifiant, TypeLoginOffusque(u"M. Prof"), adresse, cle, false, 33);
  EXPECT_EQ(recus.Operation, u"AjouterPourUtilisateurDonneesAsync");
  EXPECT_EQ(recus.Identifiant, kIdentifiant);
  EXPECT_EQ(recus.Nom.GetValeur(), u"M. Prof");
  EXPECT_EQ(recus.Adresse.GetValeur(), u"Prof@College.fr");
  EXPECT_EQ(recus.Cle.GetValeur(), u"Clé de récupération");
  EXPECT_FALSE(recus.EstPartagee);
  EXPECT_EQ(recus.NumeroServeur, 33u);

  service->CreerAsync(InformationsCompletes());
  EXPECT_EQ(recus.Operation, u"CreerAsync");
  ExpectMemesInformations(recus.Informations, InformationsCompletes());
  service->ModifierAsync(34, InformationsCompletes());
  EXPECT_EQ(recus.Operation, u"ModifierAsync");
  EXPECT_EQ(recus.Numero, 34u);
  ExpectMemesInformations(recus.Informations, InformationsCompletes());
  service->SupprimerAsync(35);
  EXPECT_EQ(recus.Operation, u"SupprimerAsync");
  EXPECT_EQ(recus.Numero, 35u);
  service->SupprimerTableauAsync(TNumeros{36}, OOT_AnnulerSiErreur);
  EXPECT_EQ(recus.Operation, u"SupprimerTableauAsync");
  EXPECT_EQ(recus.Numeros, TNumeros{36});
  EXPECT_EQ(recus.Option, OOT_AnnulerSiErreur);
}

}  // namespace
}  // namespace ql::test_I_ServicesExpediteurs
