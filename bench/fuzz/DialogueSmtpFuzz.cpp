// Fuzz target of the SMTP client's reply reader and task engine: hostile
// server bytes fed to the dialogue, without a socket. The first byte picks
// the settings (authentication genre, encryption wanted, discovery mode);
// the rest arrives in pieces whose lengths the following bytes choose. Every
// failure must reach the callback; a crash, a sanitizer report, a leak or an
// exception out of the engine is a fault. Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "comm/smtp/ClientSmtp.h"
#include "framework/objets/ObjetInterfacable.h"
#include "tests/comm/smtp/CallBackClientSmtpDeTest.h"

namespace ql {
namespace {

struct TSortieFuzz : ISortieClientSmtp {
  bool Arret = false;
  void EnvoyerOctets(const std::vector<uint8_t>&) override {}
  void DemanderArret(bool) override { Arret = true; }
};

class TCallBackFuzz : public TImplemente<TObjetInterfacable, ICallBackClientSmtp> {
 public:
  TCallBackFuzz() : TImplemente(true) {}
  void DemanderApprovisionement(TypeCourriersSmtp& ACourriers) override {
    if (FLots++ >= 2) return;
    TypeDestinatairesEMail destinataires;
    destinataires[0].push_back(TypeNomEtAdresseEMail::Create(u"", u"a@exemple.fr"));
    destinataires[1].push_back(TypeNomEtAdresseEMail::Create(u"", u"zoé@exemple.fr"));
    ACourriers.push_back(TypeCourrierSmtp::Create(u"m", TypeNomEtAdresseEMail::Create(u"", u"moi@exemple.fr"),
                                                  destinataires, u"s", false, u".a\r\n.\r\nb\r\n", u""));
  }
  void TraiterTrace(const String&) override {}
  void TraiterErreur(const String&) override {}
  void TraiterEchecCourrierEnvoye(const String&, const TypeCourrierSmtp&) override {}
  void TraiterSuccesCourrierEnvoye(const TypeCourrierSmtp&) override {}

 private:
  int FLots = 0;
};

std::vector<uint8_t> Graine(uint8_t AReglages, const std::string& AOctets) {
  std::vector<uint8_t> graine{AReglages};
  graine.insert(graine.end(), AOctets.begin(), AOctets.end());
  return graine;
}

}  // namespace
}  // namespace ql

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  const std::string dialogue =
      "\x40"
      "220 mx ESMTP\r\n"
      "\x40"
      "250-mx\r\n250-PIPELINING\r\n250-SMTPUTF8\r\n250-AUTH=LOGIN PLAIN\r\n250 "
      "HELP\r\n"
      "\x10"
      "334 VXNlcm5hbWU6\r\n"
      "\x10"
      "334 UGFzc3dvcmQ6\r\n"
      "\x08"
      "235 ok\r\n"
      "\x20"
      "250 ok\r\n250 ok\r\n550 non\r\n"
      "\x08"
      "354 go\r\n"
      "\x08"
      "250 ok\r\n"
      "\x08"
      "221 bye\r\n";
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"motdepasse", ql::Graine(0x01, dialogue)},
                           {"oauth", ql::Graine(0x03, dialogue)},
                           {"decouverte", ql::Graine(0x08, dialogue)},
                           {"proxy", ql::Graine(0x00,
                                                "\x40"
                                                "220 proxy\r\n220-a\r\n220 b\r\n")}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using namespace ql;
  if (ATaille == 0) return 0;
  const uint8_t reglages = AData[0];
  TypeConfigSmtp config;
  config.NomServeur = u"mx.exemple.fr";
  config.PortTcpServeur = 587;
  config.NomClient = u"poste";
  config.Confirmes = true;
  config.SansChiffrement = (reglages & 0x04) == 0;
  if (reglages & 0x02)
    test::AvecOAuthDeTest(config);
  else if (reglages & 0x01)
    test::AvecMotDePasseDeTest(config);
  TSortieFuzz sortie;
  IPtr<TCallBackFuzz> callBack = Creer<TCallBackFuzz>();
  TMoteurClientSmtp moteur(config, IPtr<ICallBackClientSmtp>(callBack.Get()), (reglages & 0x08) != 0, sortie);
  moteur.TraiterActivation(1);
  moteur.TraiterOuvertureCanal();
  // Pieces: a length byte, then up to that many bytes, until the data ends.
  size_t position = 1;
  while (position < ATaille && !sortie.Arret) {
    const size_t longueur = AData[position++];
    const size_t fin = position + longueur < ATaille ? position + longueur : ATaille;
    moteur.TraiterReceptionDonnees(std::vector<uint8_t>(AData + position, AData + fin));
    moteur.TraiterEnvoiDonnees(2);
    position = fin;
  }
  moteur.VerifierDelaiReponse(100000);
  moteur.TraiterFermetureCanal();
  return 0;
}
