"""The "Gameplay" scene: controllers, the player's car, the camera and the screens.
UI positions are canvas units (720 x 1280) from the parent's centre unless anchored."""
import json, os

HERE = os.path.dirname(os.path.abspath(__file__))
WHITE, DARK = [1, 1, 1, 1], [0.18, 0.19, 0.28, 1]
SHADE = [0.05, 0.06, 0.12, 0.78]
# Texts are never drawn under 28 canvas units (they run over their box instead), and a text over
# the map or a coloured button wears a rim of the art's outline colour, so it reads on any ground.
MIN_TEXT = 28
RIM = {"outlineWidth": 3, "outlineColor": [0.11, 0.12, 0.19, 1]}
GARAGE = [0.09, 0.11, 0.2, 1]  # the garage hides the start screen it opens over


def rect(size, amin=None, amax=None):
    c = {"type": "RectTransform", "size": list(size)}
    if amin is not None:
        c["anchorMin"], c["anchorMax"] = amin, amax
    return c


def ui(name, pos=(0, 0), size=(100, 100), comps=(), kids=(), active=True, scale=None, id=None,
       full=False):
    o = {"name": name}
    if id:
        o["id"] = id
    if not active:
        o["active"] = False
    if pos != (0, 0):
        o["position"] = list(pos)
    if scale is not None:
        o["scale"] = scale
    o["components"] = [rect((0, 0), [0, 0], [1, 1]) if full else rect(size), *comps]
    if kids:
        o["children"] = list(kids)
    return o


def _terms():
    with open(os.path.join(HERE, "..", "..", "content", "texts", "English.json"),
              encoding="utf-8") as f:
        return json.load(f)["terms"]


TERMS = _terms()


def text(name, pos, size, term=None, fs=40, color=WHITE, bold=False, game=None, wrap=None,
         align=None, extra=(), rim=False, **kw):
    """A UI text. Every fixed text names a term of content/texts, which a LocalizedText shows in
    the current language; a text that game code writes (a number, a name) gives its placeholder
    as game= and is marked "writtenByGame". A caption that game code sometimes replaces names its
    term and game=True. Texts wrap unless wrap=False; wrap=True says so in the file."""
    if term is None and game is None:
        raise ValueError(f"{name}: a text needs a term or a game-written placeholder")
    if term is not None and term not in TERMS:
        raise ValueError(f"{name}: no term {term!r} in content/texts/English.json")
    if fs < MIN_TEXT:
        raise ValueError(f"{name}: font size {fs} is under {MIN_TEXT}")
    c = {"type": "Text", "fontSize": fs, "color": color, "bold": bold, "raycastTarget": False,
         "minFontSize": MIN_TEXT}
    if rim:
        c.update(RIM)
    if game is not None:
        if game is not True:
            c["text"] = game
        c["writtenByGame"] = True
    if wrap is not None:
        c["wrap"] = wrap
    if align:
        c["alignment"] = align
    comps = [c] + ([{"type": "LocalizedText", "term": term}] if term else []) + list(extra)
    return ui(name, pos, size, comps, **kw)


def image(name, pos, size, sprite=None, color=WHITE, raycast=False, comps=(), **kw):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    return ui(name, pos, size, [c, *comps], **kw)


def button(name, pos, size, sprite, label=None, fs=34, comps=(), kids=(), label_game=False,
           **kw):
    """label: the term of the button's caption, kept on one line (it shrinks to fit instead)."""
    k = list(kids)
    if label:
        # Clear of the rounded rim on both sides.
        k.insert(0, text("Label", (0, 0), (size[0] - 40, size[1]), label, fs, bold=True,
                         wrap=False, game=True if label_game else None, rim=True))
    return image(name, pos, size, sprite, raycast=True, comps=[{"type": "Button"}, *comps],
                 kids=k, **kw)


def screen(name, kids, active=False, backing=SHADE):
    backing = image("Backing", (0, 0), (0, 0), color=backing, raycast=True, full=True)
    return ui(name, full=True, active=active, kids=[backing, *kids])


def sounds():
    with open(os.path.join(HERE, "..", "..", "content", "sounds", "sounds.json"), encoding="utf-8") as f:
        table = json.load(f)["sounds"]
    return [{"name": s["name"], "clip": s["name"], "loop": s["loop"]} for s in table]


def assist_panel():
    """Beside the settings: tap to drive, and the advert privacy choice."""
    def choice(name, pos, term, icon):
        return button(name, pos, (400, 100), "button_blue", kids=[
            text("Label", (40, 0), (300, 96), term, 28, bold=True, wrap=True, rim=True),
            image("Icon", (-160, 0), (60, 60), icon)])
    return image("AssistPanel", (150, -250), (420, 240), "panel", kids=[
        choice("ButtonTapToDrive", (0, 58), "TAP_TO_DRIVE_OFF", "icon_tap"),
        choice("ButtonAdConsent", (0, -58), "AD_PRIVACY", "icon_lock")])


CARS = 10
OWNED_AT_FIRST = 2  # the garage's first cars are the player's from the start


def garage_car(i):
    """Slot i of the garage's two rows of five: its frame, and the car's picture in it (dimmed
    until the car is the player's)."""
    owned = i < OWNED_AT_FIRST
    dim = [0.25, 0.25, 0.25, 1]
    picture = image("Picture", (0, 0), (108, 54), f"car_{i + 1}", WHITE if owned else dim)
    picture["position"] = [0, 0]
    return image(f"Car{i}", (-272 + 136 * (i % 5), 150 if i < 5 else 30), (120, 104),
                 "car_frame", dim, raycast=True, comps=[
                     {"type": "Button", "interactable": owned},
                     {"type": "Animator", "triggers": [
                         {"trigger": "Click", "clip": "pulse", "duration": 0.25, "amount": 0.12}]},
                     {"type": "ButtonChoosingCar", "index": i}], kids=[picture])


def garage_buttons():
    """The lottery (a random car for the price), its odds, the video reward and the way back."""
    unlock = button("ButtonUnlockCar", (0, -110), (440, 110), "button_orange",
                    comps=[{"type": "ButtonUnlockCar", "priceText": {"ref": "PriceText"}}], kids=[
        text("Label", (0, 20), (420, 44), "UNLOCK_RANDOM", 28, bold=True, wrap=False, rim=True),
        ui("Price", (0, -24), (300, 44), kids=[
            image("PriceCoin", (-50, 0), (34, 34), "icon_coin"),
            text("PriceText", (20, 0), (100, 44), fs=30, bold=True, game="1000", align="left",
                 rim=True)])])
    odds = text("OddsText", (0, -250), (660, 140), "UNLOCK_ODDS", 28, [0.88, 0.9, 1, 1],
                bold=True, wrap=True)
    video = button("ButtonVideoRewardShop", (0, -390), (440, 100), "button_green", kids=[
        image("VideoIcon", (-170, 0), (60, 60), "icon_video"),
        text("Label", (30, 0), (320, 90), "SHOP_VIDEO_REWARD", 30, bold=True, wrap=False,
             rim=True)])
    back = button("ButtonBackInShop", (0, -520), (260, 100), "button_red", "BACK")
    return [unlock, odds, video, back]


def start_screen(shop):
    """The start screen; the garage opens over it as its child, under the balance, so the
    garage shows the same balance text undimmed."""
    slot_ids = ["ButtonSetting", "ButtonShop", "ButtonLeaderBoard", "ButtonRate",
                "ButtonVibrateOn", "ButtonVibrateOff", "ButtonSoundOn", "ButtonSoundOff",
                "ButtonLanguage"]
    # The banner's body (the white card of city_panel, 90 of its 128 rows from row 10, 432 of
    # its 512 columns) spans y -180..+10 and x -253..+253 here: the name on top, the next-city
    # caption and number under it. Game code moves the caption to (0, -135) at the last city,
    # where it takes two lines in the same box, still on the card.
    city = ui("cityNamePanel", (0, 280), (600, 270), scale=0, kids=[
        image("cityNamePanelColor", (0, -104), (600, 270), "city_panel", [0.13, 0.45, 0.75, 1]),
        # Rimmed: the panel takes each city's colour, orange included.
        text("cityNameText", (0, -45), (460, 80), fs=60, bold=True, game="LONDON", wrap=False,
             rim=True),
        # Game code replaces the caption at the last city.
        text("nextCityText", (-40, -135), (400, 72), "NEXT_CITY", 28, game=True, rim=True),
        text("cityLevelText", (204, -135), (72, 50), fs=36, bold=True, game="6", rim=True),
    ])
    kids = [
        ui("TapToStart", full=True, comps=[{"type": "RaycastArea"}, {"type": "OnMouseDownScript"}]),
        image("Logo", (0, 485), (440, 186), "logo"),
        text("LevelCaption", (0, 370), (300, 44), "LEVEL", 32, rim=True),
        text("startScreenLevelText", (0, 322), (300, 60), fs=56, bold=True, game="1", rim=True),
        city,
        image("tapToStartText", (0, -250), (110, 110), "icon_tap",
              comps=[{"type": "Animator", "default": {"clip": "pulse", "duration": 1.0,
                                                       "loop": True}}],
              kids=[text("Caption", (0, -85), (600, 56), "TAP_TO_START", 38, bold=True,
                         rim=True)]),
        # The switches stand 20 apart under the cog, on a panel that holds both.
        image("pnSetting", (-290, 360), (124, 264), "panel", [1, 1, 1, 0.9], scale=[0, 1, 1],
              kids=[assist_panel()]),
        button("ButtonSetting", (-290, 540), (100, 100), "icon_settings",
               color=[1, 1, 1, 0],
               comps=[{"type": "Animator", "triggers": [
                   {"trigger": "Setting_Rotate", "clip": "spin", "duration": 0.5}]}]),
        button("ButtonShop", (-500, -450), (230, 100), "button_orange", "GARAGE", 30),
        button("ButtonLeaderBoard", (-500, -570), (230, 100), "button_blue", "TOP", 30),
        button("ButtonRate", (500, -450), (230, 100), "button_green", "RATE", 30),
        button("ButtonVibrateOn", (-290, 420), (100, 100), "icon_vibrate_on", scale=0),
        button("ButtonVibrateOff", (-290, 420), (100, 100), "icon_vibrate_off", scale=0,
               active=False),
        button("ButtonSoundOn", (-290, 300), (100, 100), "icon_sound_on", scale=0),
        button("ButtonSoundOff", (-290, 300), (100, 100), "icon_sound_off", scale=0,
               active=False),
        button("ButtonLanguage", (500, -570), (230, 100), "button_red", "LANGUAGE", 28),
        shop,
        ui("TopBar", (0, 590), (720, 100), kids=[
            image("Coin", (100, 0), (56, 56), "icon_coin"),
            # Left-aligned after the coin: a long balance grows to the right and shrinks to fit.
            text("moneyShopText", (240, 0), (200, 60), fs=40, bold=True, game="0", align="left",
                 rim=True),
        ]),
    ]
    # The tap area is the screen's first child, under every control.
    return ui("StartScreen", full=True, kids=kids), slot_ids


def screens():
    # Balances beside a coin are left-aligned against it, so a long one grows away from the coin.
    shop = screen("Shop", [
        text("ShopTitle", (0, 480), (600, 90), "GARAGE", 64, bold=True),
        # The smoke puffs either side of the chosen car when a new one comes out.
        *[image(f"Smoke{k}", (x, 300), (120, 120), "smoke", [1, 1, 1, 0.55],
                comps=[{"type": "Animator", "triggers": [
                    {"trigger": trigger, "clip": "scalePop", "duration": 0.4, "amount": 0}]}])
          for k, (x, trigger) in enumerate([(-190, "Smoke"), (190, "Smoke_2")])],
        image("choosingCarImg", (0, 320), (288, 144), "car_1",
              comps=[{"type": "Animator", "triggers": [
                  {"trigger": "Choosing_Click", "clip": "scalePop", "duration": 0.35,
                   "amount": 0.8}]}]),
        text("changingMoneyText", (0, 225), (300, 44), fs=36, color=[1, 0.85, 0.2, 1], bold=True,
             game="+0", active=False,
             extra=[{"type": "Animator", "default": {"clip": "slideIn", "offset": [0, -40],
                                                     "duration": 0.4}}]),
        *[garage_car(i) for i in range(CARS)],
        *garage_buttons(),
        image("blockingLayerShop", (0, 0), (0, 0), color=[0, 0, 0, 0], raycast=True, full=True,
              active=False),
    ], backing=GARAGE)
    warning = screen("Warning", [
        text("WarningText", (0, 80), (600, 120), "NOT_ENOUGH_MONEY", 52, bold=True),
        button("ButtonCloseWarningShop", (0, -120), (260, 100), "button_blue", "OK"),
    ])
    refund = screen("Refund", [
        text("RefundTitle", (0, 200), (600, 90), "ALREADY_OWNED", 46, bold=True),
        text("moneyRefundText", (0, 40), (400, 100), fs=72, bold=True, game="0"),
        button("ButtonCloseRefundShop", (0, -200), (260, 100), "button_green", "OK"),
    ])
    unlock = screen("UnlockCar", [
        image("moneyEffectParticle", (0, 150), (500, 500), "ring", [1, 0.9, 0.3, 0.8]),
        image("unlockCarEffectImg", (0, 150), (384, 192), "car_2"),
        text("UnlockTitle", (0, 420), (600, 90), "NEW_CAR", 64, bold=True),
        button("ButtonCloseUnlockCar", (0, -300), (260, 100), "button_green", "OK"),
    ])
    victory = screen("Victory", [
        text("VictoryTitle", (0, 420), (600, 100), "LEVEL_COMPLETE", 60, bold=True),
        text("levelText", (0, 300), (300, 90), fs=72, bold=True, game="1"),
        text("moneyText", (0, 120), (400, 110), fs=90, bold=True, game="$0"),
        image("VictoryCoin", (-90, -20), (56, 56), "icon_coin"),
        text("moneyVictoryText", (45, -20), (200, 60), fs=44, game="0", align="left"),
        button("ButtonNextLevel", (0, -260), (320, 110), "button_green", "NEXT_LEVEL"),
        button("VideoRewardDoubleMoney", (0, -400), (320, 100), "button_orange", "X2_MONEY", 30),
    ])
    # A light shade: the fireworks burst in the world behind it and must show.
    endgame = screen("EndGame", [
        text("EndGameTitle", (0, 200), (640, 200), "ALL_LEVELS_DONE", 52, bold=True, rim=True),
        button("ButtonEndGame", (0, -200), (320, 110), "button_green", "PLAY_AGAIN"),
    ], backing=[0.05, 0.06, 0.12, 0.35])
    gameover = screen("GameOver", [
        text("GameOverTitle", (0, 400), (600, 100), "CRASHED", 72, bold=True),
        text("moneyGameOverNormalText", (0, 220), (400, 100), fs=80, bold=True, game="$0"),
        image("GameOverCoin", (-90, 80), (56, 56), "icon_coin"),
        text("moneyGameOverText", (45, 80), (200, 60), fs=44, game="0", align="left"),
        button("ButtonRestart", (0, -250), (320, 110), "button_red", "RESTART"),
    ])
    gameover_video = screen("GameOver_Video", [
        text("GameOverVideoTitle", (0, 440), (600, 100), "CRASHED", 72, bold=True),
        text("moneyGameOverVideo", (0, 300), (400, 100), fs=80, bold=True, game="$0"),
        image("GameOverVideoCoin", (-90, 190), (56, 56), "icon_coin"),
        text("moneyGameOverVideoText", (45, 190), (200, 60), fs=44, game="0", align="left"),
        image("gameOverTimingImg", (0, 90), (460, 26), "bar_segment", [1, 0.6, 0.1, 1]),
        image("circleTiming", (0, -90), (270, 270), "ring", [1, 0.8, 0.2, 1]),
        button("ButtonContinue", (0, -90), (210, 210), "button_round", "CONTINUE", 28,
               id="btnContinue"),
        # Game code writes its caption once the continue offer runs out.
        button("ButtonRestart", (0, -420), (360, 100), "button_red", "NO_THANKS", 30,
               id="btnRestartVideo", label_game=True),
    ])
    # The countdown's first child carries the digit's animation.
    countdown = ui("CountDown", full=True, comps=[{"type": "CountDownTime"}], kids=[
        text("countDownText", (0, 100), (300, 240), fs=200, bold=True, game="3",
             extra=[{"type": "Animator", "triggers": [
                 {"trigger": "countdown", "clip": "scalePop", "duration": 0.5}]}])])
    tap_continue = screen("TapToContinue", [
        countdown,
        ui("Continue", full=True, active=False,
           comps=[{"type": "RaycastArea"}, {"type": "Continue"}], kids=[
            text("ContinueCaption", (0, -200), (600, 70), "TAP_TO_CONTINUE", 48, bold=True)]),
    ])
    # The continue time bar drains from the right.
    gameover_video["children"][5]["components"][1].update({"fillMethod": "horizontal"})
    return [shop, warning, refund, unlock, victory, endgame, gameover, gameover_video, tap_continue]


def dev_panel():
    # Over the map on the left, clear of every caption of the start screen and the garage.
    return ui("devPanel", (0, 0), (0, 0), full=True, active=False, kids=[
        button("ButtonAddMoney", (-240, -100), (220, 100), "button_orange", "ADD_MONEY", 28),
        button("ButtonDelPrefs", (-240, -220), (220, 100), "button_red", "ERASE_DATA", 28),
    ])


def car():
    return {
        "name": "Player", "tag": "Player",
        "components": [
            {"type": "PlayerMove", "leftTrail": {"ref": "LeftTrail"},
             "rightTrail": {"ref": "RightTrail"}, "brakeLight": {"ref": "BrakeLight"},
             "cam": {"ref": "Main Camera"}, "spriteTransform": {"ref": "Car"}},
            {"type": "PlayerController", "impactEffect": {"template": "ImpactEffect"},
             "endLevelEffect": {"template": "EndLevelEffect"}},
            {"type": "BoxCollider2D", "size": [1.2, 0.6]},
        ],
        "children": [{"name": "Car", "children": [
            # The car picture blinks while it waits for the tap to continue.
            {"name": "CarSprite", "components": [
                {"type": "SpriteRenderer", "sprite": "car_1", "size": [1.28, 0.64],
                 "sortingOrder": 10},
                {"type": "Animator", "enabled": False,
                 "default": {"clip": "blink", "duration": 0.4, "loop": True}}]},
            {"name": "BrakeLight", "position": [-0.62, 0], "components": [
                {"type": "SpriteRenderer", "sprite": "brake_light", "size": [0.32, 0.64],
                 "sortingOrder": 11}]},
            {"name": "LeftTrail", "position": [-0.42, 0.2],
             "components": [{"type": "TrailRenderer"}]},
            {"name": "RightTrail", "position": [-0.42, -0.2],
             "components": [{"type": "TrailRenderer"}]},
        ]}],
    }


def gameplay(levels=6):
    shop, *others = screens()
    start, slots = start_screen(shop)
    canvas = {"name": "Canvas", "components": [rect((0, 0), [0, 0], [1, 1]),
                                               {"type": "Canvas", "sortingOrder": 0}],
              "children": [start, *others, dev_panel()]}
    blocking = {"name": "BlockingCanvas", "components": [rect((0, 0), [0, 0], [1, 1]),
                                                          {"type": "Canvas", "sortingOrder": 100}],
                "children": [ui("blockingLayer", full=True, comps=[{"type": "RaycastArea"}])]}
    ref = lambda n: {"ref": n}
    ui_fields = {
        "type": "UIController",
        "tapToStartText": ref("tapToStartText"),
        "listStartScreenButtons": [ref(s) for s in slots],
        "startScreenLevelText": ref("startScreenLevelText"),
        "cityNameText": ref("cityNameText"), "cityLevelText": ref("cityLevelText"),
        "nextCityText": ref("nextCityText"), "cityNamePanel": ref("cityNamePanel"),
        "cityNamePanelColor": ref("cityNamePanelColor"), "blockingLayer": ref("blockingLayer"),
        "changingMoneyText": ref("changingMoneyText"), "moneyShopText": ref("moneyShopText"),
        "moneyVictoryText": ref("moneyVictoryText"), "moneyRefundText": ref("moneyRefundText"),
        "listCarsImg": [f"car_{i}" for i in range(1, 11)],
        "choosingCar": "car_frame_selected", "notChoosingCar": "car_frame",
        "choosingCarImg": ref("choosingCarImg"),
        "listButtonsShop": [ref("ButtonBackInShop"), ref("ButtonUnlockCar"),
                            ref("ButtonVideoRewardShop")],
        "blockingLayerShop": ref("blockingLayerShop"),
        "unlockCarEffectImg": ref("unlockCarEffectImg"),
        "moneyEffectParticle": ref("moneyEffectParticle"), "pnSetting": ref("pnSetting"),
        "levelText": ref("levelText"), "moneyText": ref("moneyText"),
        "fireworkEffect": {"template": "Firework"},
        "gameOverTimingImg": ref("gameOverTimingImg"), "btnContinue": ref("btnContinue"),
        "circleTiming": ref("circleTiming"), "btnRestartVideo": ref("btnRestartVideo"),
        "moneyGameOverVideo": ref("moneyGameOverVideo"),
        "moneyGameOverVideoText": ref("moneyGameOverVideoText"),
        "moneyGameOverNormalText": ref("moneyGameOverNormalText"),
        "moneyGameOverText": ref("moneyGameOverText"), "countDownText": ref("countDownText"),
        "panelTapToContinue": ref("Continue"), "devPanel": ref("devPanel"),
        "listCars": [ref(f"Car{i}") for i in range(CARS)],
        "smokesAnm": [ref("Smoke0"), ref("Smoke1")],
    }
    objects = [
        {"name": "GameData", "components": [{"type": "GameData"}]},
        {"name": "AudioController", "components": [{"type": "AudioController",
                                                    "sound": sounds()}]},
        {"name": "GameController", "components": [{"type": "GameController"}]},
        {"name": "TaviSDK", "components": [{"type": "TaviSDK", "taviPrefab": {"template": "TaviSDKV1"}}]},
        {"name": "Main Camera", "position": [0, 0, -10], "components": [
            {"type": "Camera", "orthographicSize": 10, "backgroundColor": [0.42, 0.66, 0.33, 1]}],
         "children": [{"name": "camPos", "position": [0, 0, 10]}]},
        car(),
        canvas,
        blocking,
        {"name": "UIController", "components": [ui_fields]},
        {"name": "LevelController", "components": [{
            "type": "LevelController",
            "listLevels": [{"template": f"Level{n:02d}"} for n in range(levels)],
            "listProgressBar": [{"template": f"ProgressBar{k}"} for k in range(5)],
            "camPos": ref("camPos")}]},
    ]
    return {"version": 1, "name": "Gameplay", "objects": objects}


def effects():
    """Firework of the end-game screen, the crash and the finish-line bursts; each removes
    itself once played."""
    # A firework: a bright flash, a wide shell of sparks that falls and fades, and an inner
    # crackle of another colour a moment later.
    def shell(name, colors, count, speed, size, lifetime, order):
        return {"name": name, "components": [
            {"type": "ParticleSystem", "sprite": "spark", "count": count, "lifetime": lifetime,
             "speed": speed, "size": size, "gravity": 1.6, "sortingOrder": order,
             "simulationSpace": "world", "colors": colors}]}
    warm = [[1, 0.85, 0.2, 1], [1, 0.45, 0.2, 1], [1, 0.3, 0.45, 1]]
    cool = [[0.4, 0.85, 1, 1], [0.6, 1, 0.5, 1], [0.85, 0.6, 1, 1], [1, 1, 1, 1]]
    firework = {"name": "Firework", "components": [
        {"type": "SpriteRenderer", "sprite": "spark", "size": [3.6, 3.6], "sortingOrder": 42,
         "color": [1, 0.95, 0.7, 1]},
        {"type": "Animator", "default": {"clip": "popAway", "duration": 0.5, "amount": 0.3}},
        {"type": "DestroyByTime", "time": 2.4}], "children": [
        shell("Shell", warm + cool[:1], 64, [4, 7], [0.9, 0.2], 1.8, 41),
        shell("Crackle", cool, 32, [1.5, 3.2], [0.7, 0.15], 1.3, 43)]}
    impact = {"name": "ImpactEffect", "components": [
        {"type": "ParticleSystem", "sprite": "spark", "count": 18, "lifetime": 0.5,
         "speed": [2, 5], "size": [0.4, 0.05], "sortingOrder": 30,
         "colors": [[1, 0.9, 0.3, 1], [1, 0.55, 0.15, 1], [1, 1, 1, 1]]},
        {"type": "DestroyByTime", "time": 1.5}], "children": [
        {"name": "Smoke", "components": [
            {"type": "ParticleSystem", "sprite": "smoke", "count": 8, "lifetime": 1.2,
             "speed": [0.3, 1], "size": [0.6, 1.4], "sortingOrder": 29,
             "colors": [[0.3, 0.3, 0.32, 0.8], [0.5, 0.5, 0.52, 0.7]]}]}]}
    finish = {"name": "EndLevelEffect", "components": [
        {"type": "ParticleSystem", "sprite": "icon_star", "count": 16, "lifetime": 1.2,
         "speed": [1.5, 3.5], "size": [0.45, 0.1], "direction": 90, "spread": 140, "gravity": 3,
         "sortingOrder": 35,
         "colors": [[1, 0.85, 0.2, 1], [1, 1, 1, 1], [0.5, 0.9, 1, 1]]},
        {"type": "DestroyByTime", "time": 1.5}]}
    return {"version": 1, "templates": [firework, impact, finish]}
