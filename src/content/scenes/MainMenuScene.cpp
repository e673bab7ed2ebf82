// The main menu: the chosen vehicle on the lot behind, the way on to the level grid,
// the showroom and the practice ground, free coins, the sound switch and settings, the
// share, rate and link buttons, and the quit confirmation.
#include "content/Scenes.h"
#include "content/scenes/GameSettingsScreen.h"
#include "content/scenes/MenuBackdrop.h"
#include "content/scenes/MusicPlayer.h"
#include "content/ui/Layout.h"
#include "content/ui/Ui.h"
#include "game/analytics/CustomAnalytics.h"
#include "game/analytics/InitGA.h"
#include "game/menus/AddCoins.h"
#include "game/menus/MenuController.h"
#include "game/menus/QualitySetting.h"
#include "game/menus/SoundSettings.h"
#include "game/state/MainMenu.h"
#include "game/state/PrefKeys.h"

namespace kw::content {

namespace {

using game::MenuController;
namespace style = ui::style;
namespace anchor = ui::anchor;

// The initialisers have to keep the order in which MenuLinks declares its fields, or this stops
// compiling.
const game::MenuLinks kLinks{
    .storePage = "https://play.google.com/store/apps/details?id=com.kerbwise.parking",
    .moreGames = "https://play.google.com/store/apps/developer?id=Kerbwise+Games",
    .privacyPolicy = "https://kerbwise.app/privacy",
    .facebook = "https://www.facebook.com/kerbwisegame",
    .instagram = "https://www.instagram.com/kerbwisegame",
    .twitter = "https://twitter.com/kerbwisegame",
};

constexpr float kIcon = 120;   // bottom-row icon buttons
// Widgets are placed by their centre, so half the icon size rests the row's lower edge on the
// frame's bottom edge.
constexpr float kRowY = kIcon * 0.5f;  // in the frame
// Distance between the centres of neighbouring icons: one icon plus one gap. Slot n of a row lies
// at half an icon plus n steps from its corner, so slot 0 is centred at 60 and covers 0 to 120.
constexpr float kStep = kIcon + style::kGap;

// `x` is the centre's offset from the anchored corner: positive for a row that grows from the
// bottom left, negative for one from the bottom right.
Button* RowButton(Object* parent, const char* name, Vector2 anchorPoint, float x, const char* icon,
                  std::function<void()> onClick) {
  return ui::IconButton(parent, name, anchorPoint, {x, kRowY}, kIcon, "circle", icon, 64, std::move(onClick));
}

// Builds the settings dialog and leaves it hidden. The menu's Settings button finds it by the name
// "SettingsPanel", so the two strings must match. The listeners keep the bare `click` pointer, so
// that source must live as long as the dialog does; the caller puts it on the controller object.
void BuildSettings(Object* canvas, AudioSource* click) {
  auto* dialog = ui::Dialog(canvas, "SettingsPanel", {1040, 760});
  // The dialog's first child is the box that holds its contents. The quit dialog below relies on
  // the same child order.
  Object* box = &dialog->transform().GetChild(0)->gameObject();
  ui::MakeLabel(box, "Title", anchor::kTop, {0, -80}, {900, 90}, "Settings", style::kHeading, style::kText,
                TextAnchor::MiddleCenter, true);
  auto* settings = dialog->AddComponent<game::SoundSettings>();
  // Adds one caption, icon and slider at height `y` and returns the slider. The caption also
  // decides the slider's name: "Effects" gives "soundSlider" and any other text "musicSlider", so
  // rewording that caption changes the name too.
  auto row = [&](const char* caption, const char* icon, float y) {
    // 150 is half the label's width, so the text starts at 180 whatever its length. The icon, 72
    // wide and centred at 110, ends at 146 and leaves 34 between them.
    ui::MakeLabel(box, std::string(caption) + "Label", anchor::kLeft, {180 + 150, y}, {300, 80}, caption, style::kBody,
                  style::kText, TextAnchor::MiddleLeft, true);
    ui::Picture(ui::Widget(std::string(caption) + "Icon", box, anchor::kLeft, {110, y}, {72, 72}), icon, style::kText,
                false);
    return ui::MakeSlider(box, caption == std::string("Effects") ? "soundSlider" : "musicSlider", anchor::kRight,
                          {-350, y}, 560, 0.0f);
  };
  Slider* sound = row("Effects", "sound_on", 150);
  Slider* music = row("Music", "music", 10);
  // Picture quality: a button that steps through the choices.
  ui::MakeLabel(box, "GraphicsLabel", anchor::kLeft, {180 + 150, -130}, {300, 80}, "Graphics", style::kBody,
                style::kText, TextAnchor::MiddleLeft, true);
  auto* quality = dialog->AddComponent<game::QualitySetting>();
  // This listener only plays the click. The button and its caption are handed to QualitySetting
  // just below, which needs both references.
  Button* qualityButton = ui::MakeButton(box, "QualityButton", "Auto", anchor::kRight, {-350, -130}, {560, 110},
                                         [click] { click->Play(); },
                                         ui::ButtonKind::Secondary);
  quality->button = Ref<Button>(qualityButton);
  // Takes the button's first child to be its caption.
  quality->caption = Ref<Text>(qualityButton->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>());
  sound->focusFirst = true;
  settings->soundSlider = Ref<Slider>(sound);
  settings->musicSlider = Ref<Slider>(music);
  settings->clickSource = Ref<AudioSource>(click);
  ui::MakeButton(box, "MoreSettings", "More settings", anchor::kBottom, {-220, 110}, {400, 120}, [click] {
    click->Play();
    OpenGameSettings();
  }, ui::ButtonKind::Secondary);
  // Done only hides the dialog, so the same widgets and components serve the next time it is
  // opened.
  auto* done = ui::MakeButton(box, "CloseSettings", "Done", anchor::kBottom, {220, 110}, {360, 120}, [dialog, click] {
    click->Play();
    dialog->SetActive(false);
  });
  done->isCancel = true;
  dialog->SetActive(false);
}

}  // namespace

// Builds the scene in dependency order: the controller and its click source come first, because
// the widgets' listeners capture them as bare pointers. In return the controller is given a Ref to
// each widget it has to read or change, filled in as that widget is made.
void BuildMainMenuScene() {
  BuildMusicPlayer();
  BuildMenuBackdrop(Prefs::GetInt(game::keys::kCar));

  auto* controller = Object::Create("MenuController");
  auto* menu = controller->AddComponent<MenuController>();
  // One click source serves the controller, both settings builders and those buttons here that
  // play the sound themselves.
  AudioSource* click = ui::ClickSource(controller);
  menu->AudioSrce = Ref<AudioSource>(click);
  menu->links = kLinks;
  auto* showroom = Object::Create("MainMenu")->AddComponent<game::MainMenu>();
  Object::Create("AddCoins")->AddComponent<game::AddCoins>();

  // Activated by the menu two seconds in; lives on for the rest of the run.
  auto* analytics = Object::Create("AnalyticsEvenGameobject");
  analytics->AddComponent<game::CustomAnalytics>();
  analytics->AddComponent<game::InitGA>();
  // Starts switched off; the reference stored next is what lets the menu switch it on.
  analytics->SetActive(false);
  menu->AnalyticsEvenGameobject = Ref<Object>(analytics);

  auto* canvas = ui::MakeCanvas("Canvas");
  // A soft shade down the left and right behind the title and the buttons.
  auto* shade = ui::Fill("Shade", canvas);
  ui::Tint(shade, {0.05f, 0.07f, 0.1f, 0.25f}, false);

  auto* panel = ui::Frame(canvas, "MenuPanel");
  menu->MenuPanel = Ref<Object>(panel);

  // Title, top left, below the banner band.
  ui::MakeLabel(panel, "Title", anchor::kTopLeft, {380, -75}, {760, 150}, "KERBWISE",
                style::kTitle + 24, style::kText, TextAnchor::MiddleLeft, true);
  ui::MakeLabel(panel, "Subtitle", anchor::kTopLeft, {380, -176}, {760, 50},
                "park it like you mean it", style::kBody, style::kPrimary, TextAnchor::MiddleLeft, true);

  // Top right: the balance, free coins, quit.
  auto* quit = ui::IconButton(panel, "Quit", anchor::kTopRight, {-55, -55}, 110,
                              "circle", "close", 56, [menu] { menu->Quit(); });
  // On the bare menu, cancel asks to quit. Each dialog built in these functions marks its own
  // closing button the same way.
  quit->isCancel = true;
  auto* free = ui::MakeButton(panel, "RewardedVideoFunc", "+1000", anchor::kTopRight,
                              {-110 - style::kGap - 150, -55}, {300, 110},
                              [menu] { menu->RewardedVideoFunc(); });
  ui::ButtonIcon(free, "video", 60);
  // The offset adds up what lies to the right: the quit button (110), a gap, the free coins button
  // (300), another gap, then 190 to the display's own centre. Widening either button means
  // changing this sum as well.
  Text* coins = ui::CoinDisplay(panel, "Coins", anchor::kTopRight,
                                {-110 - style::kGap - 300 - style::kGap - 190, -55},
                                Prefs::GetInt(game::keys::kCoins));
  coins->gameObject().SetName("coins");
  menu->coins = Ref<Text>(coins);

  // The main buttons, right of centre.
  const float colX = -300;
  auto* play = ui::MakeButton(panel, "StartGame", "PLAY", anchor::kRight, {colX, 110}, {600, 170},
                              [menu] { menu->StartGame(); });
  ui::ButtonIcon(play, "play", 90);
  play->focusFirst = true;
  // The caption has to remain the first child even after ButtonIcon has added the picture, since
  // it is fetched by position.
  play->gameObject().transform().GetChild(0)->gameObject().GetComponent<Text>()->fontSize = style::kHeading + 8;
  auto* garage = ui::MakeButton(panel, "OnPressButton", "Showroom", anchor::kRight, {colX, -80}, {600, 130},
                                [showroom, click] {
                                  click->Play();
                                  showroom->OnPressButton(kGarage);
                                },
                                ui::ButtonKind::Secondary);
  ui::ButtonIcon(garage, "car", 80);
  auto* practice = ui::MakeButton(panel, "Pro", "Free drive", anchor::kRight, {colX, -234}, {600, 130},
                                  [menu, click] {
                                    click->Play();
                                    menu->Pro();
                                  },
                                  ui::ButtonKind::Secondary);
  ui::ButtonIcon(practice, "steering_wheel", 76);

  // Bottom left: settings and the sound switch, rate, share, more games, privacy.
  RowButton(panel, "Settings", anchor::kBottomLeft, kIcon * 0.5f, "settings", [click] {
    click->Play();
    // The dialog is looked up when pressed because BuildSettings runs further down, so there is no
    // pointer to capture yet. If no such widget is found, the press only makes the click.
    if (Object* s = UiSystem::FindWidget("SettingsPanel")) s->SetActive(true);
  });
  // Only a stored 2 means off; any other value, 0 and 1 included, starts with the sound on.
  const bool soundOn = Prefs::GetInt(game::keys::kSoundSwitch) != 2;
  // The listener drops the new state it is passed; the controller has its own reference to the
  // toggle, set below.
  Toggle* sound = ui::IconToggle(panel, "SoundToggle", anchor::kBottomLeft, {kIcon * 0.5f + kStep, kRowY},
                                 kIcon, soundOn ? "sound_on" : "sound_off", 64, soundOn,
                                 [menu](bool) { menu->SoundToggleValueChange(); });
  // The toggle's first child is its icon. The controller gets that image along with both the on
  // and off pictures, so it can swap them.
  Object& soundIcon = sound->gameObject().transform().GetChild(0)->gameObject();
  soundIcon.SetName("SoundONOff");
  menu->SoundToggle = Ref<Toggle>(sound);
  menu->SoundONOff = Ref<Image>(soundIcon.GetComponent<Image>());
  menu->SoundIsOn = ui::Icon("sound_on");
  menu->SoundIsOff = ui::Icon("sound_off");
  RowButton(panel, "Rate_us", anchor::kBottomLeft, kIcon * 0.5f + 2 * kStep, "star",
            [menu] { menu->Rate_us(); });
  RowButton(panel, "shareText", anchor::kBottomLeft, kIcon * 0.5f + 3 * kStep, "share",
            [menu] { menu->shareText(); });
  RowButton(panel, "more", anchor::kBottomLeft, kIcon * 0.5f + 4 * kStep, "more",
            [menu] { menu->more(); });
  RowButton(panel, "PrivacyOPen", anchor::kBottomLeft, kIcon * 0.5f + 5 * kStep, "shield",
            [menu] { menu->PrivacyOPen(); });

  // Bottom right: the social pages.
  RowButton(panel, "twitter", anchor::kBottomRight, -kIcon * 0.5f, "twitter", [menu] { menu->twitter(); });
  // Counted from the right-hand corner, so each further slot subtracts a step and the row grows
  // leftwards.
  RowButton(panel, "insta", anchor::kBottomRight, -kIcon * 0.5f - kStep, "instagram",
            [menu] { menu->insta(); });
  RowButton(panel, "fb", anchor::kBottomRight, -kIcon * 0.5f - 2 * kStep, "facebook",
            [menu] { menu->fb(); });

  // Hangs from a frame of its own, not from the menu panel, so hiding that panel does not hide the
  // message. The offset clears the icon row: one icon, one gap and 40 more.
  menu->RewardedFailedText =
      Ref<Text>(ui::MessageLine(ui::Frame(canvas, "MessageFrame"), "RewardedFailedText", {0, kIcon + style::kGap + 40}));

  BuildSettings(canvas, click);
  BuildGameSettings(click);

  auto* quitPanel = ui::Dialog(canvas, "QuitPanel", {920, 480});
  Object* box = &quitPanel->transform().GetChild(0)->gameObject();
  ui::MakeLabel(box, "Title", anchor::kTop, {0, -100}, {860, 90}, "Leave Kerbwise?", style::kHeading, style::kText,
                TextAnchor::MiddleCenter, true);
  ui::MakeLabel(box, "Body", anchor::kCentre, {0, 20}, {860, 60}, "Your cars and levels are saved.", style::kBody,
                style::kDimText);
  auto* no = ui::MakeButton(box, "QuitNo", "Stay", anchor::kBottom, {-200, 110}, {360, 120}, [menu] { menu->QuitNo(); });
  // Stay takes both the first focus and cancel, so neither a hasty confirm nor a cancel leaves the
  // game.
  no->focusFirst = true;
  no->isCancel = true;
  ui::MakeButton(box, "QuitYes", "Quit", anchor::kBottom, {200, 110}, {360, 120}, [menu] { menu->QuitYes(); },
                 ui::ButtonKind::Danger);
  quitPanel->SetActive(false);
  // The panel is already hidden here, so the controller works from this reference to show it.
  menu->QuitPanel = Ref<Object>(quitPanel);

  menu->LoadongImagey = Ref<Object>(ui::LoadingScreen(canvas, "LoadongImagey"));
}

}  // namespace kw::content
