/*
 * Received bytes gather in one buffer, and taking a line only moves FPosition past it, so the
 * bytes before that offset are already consumed.
 */
#include "comm/smtp/LecteurReponsesSmtp.h"

#include "framework/base/Format.h"

namespace ql {

// Tests only the first untaken line: an overlong tail behind complete lines passes here and is
// caught once LigneSuivante reaches it.
void TLecteurReponsesSmtp::VerifierLigneEnCours() const {
  if (FRecus.size() - FPosition > kLongueurMaxLigneSmtp &&
      FRecus.find("\r\n", FPosition) == std::string::npos)
    throw EReponseSmtpIncorrecte(
        Format(LecteurReponsesSmtp_RS_LigneTropLongue_D, static_cast<int>(kLongueurMaxLigneSmtp)));
}

void TLecteurReponsesSmtp::Ajouter(const uint8_t* AOctets, size_t ATaille) {
  if (FPosition > 0 && FPosition == FRecus.size()) {
    FRecus.clear();
    FPosition = 0;
  }
  FRecus.append(reinterpret_cast<const char*>(AOctets), ATaille);
  VerifierLigneEnCours();
}

bool TLecteurReponsesSmtp::LigneSuivante(std::string& ALigne) {
  const size_t fin = FRecus.find("\r\n", FPosition);
  if (fin == std::string::npos) {
    VerifierLigneEnCours();
    return false;
  }
  const size_t longueur = fin + 2 - FPosition;
  if (longueur > kLongueurMaxLigneSmtp + 2)
    throw EReponseSmtpIncorrecte(
        Format(LecteurReponsesSmtp_RS_LigneTropLongue_D, static_cast<int>(kLongueurMaxLigneSmtp)));
  ALigne.assign(FRecus, FPosition, longueur);
  FPosition = fin + 2;
  // A continuation line is three digits and "-"; any other line ends a reply.
  const bool suite = ALigne.size() >= 4 && ALigne[3] == '-';
  // Counts continuation lines in a row, across calls; 511 followed by a final "250 " line pass,
  // while the 512th continuation raises.
  FLignesReponse = suite ? FLignesReponse + 1 : 0;
  if (FLignesReponse >= kNombreMaxLignesReponseSmtp)
    throw EReponseSmtpIncorrecte(
        Format(LecteurReponsesSmtp_RS_TropDeLignes_D, static_cast<int>(kNombreMaxLignesReponseSmtp)));
  if (FPosition == FRecus.size()) {
    FRecus.clear();
    FPosition = 0;
  } else if (FPosition > 65536) {
    FRecus.erase(0, FPosition);
    FPosition = 0;
  }
  return true;
}

size_t TLecteurReponsesSmtp::Vider() {
  // Read before the clear, which would make it zero.
  const size_t taille = EnAttente();
  FRecus.clear();
  FPosition = 0;
  return taille;
}

}  // namespace ql
