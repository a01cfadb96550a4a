<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fa">
<context>
    <name>antsim</name>
    <message>
        <source>شبيه سازي رفتار مورچه ها</source>
        <translation>Simulation of the behaviour of ants</translation>
    </message>
    <message>
        <source>شبيه سازي مورچه</source>
        <translation>Ant simulation</translation>
    </message>
    <message>
        <source> 1 - سرعت شبيه سازي بستگي به قدرت پردازشگر دارد، اگر خيلي آهسته بود، تعداد مورچه ها را کم کنيد </source>
        <translation> 1 - The simulation&apos;s speed depends on the processor&apos;s power; if it is too slow, lower the number of ants </translation>
    </message>
    <message>
        <source> 2 - محدوده پيشنهادي : تعداد ( 1000 تا 5000 ) ، ديوانگي ( 0 تا 0.8 )، سرعت ( 0.5 تا 4 )ه</source>
        <translation> 2 - Suggested ranges: count (1000 to 5000), craziness (0 to 0.8), speed (0.5 to 4)</translation>
    </message>
    <message>
        <source> 3 - شما مي توانيد مقدار دلخواه خود را با مسئوليت خود وارد کنيد </source>
        <translation> 3 - You may enter any value you like, at your own risk </translation>
    </message>
    <message>
        <source> 4 - لطفا مقدار منفي وارد نکنيد ... خب ؟</source>
        <translation> 4 - Please do not enter negative values ... all right?</translation>
    </message>
    <message>
        <source> کلیدهای میانبر:</source>
        <translation> Keyboard shortcuts:</translation>
    </message>
    <message>
        <source>راهنمای کامل برنامه همراه آن است: منوی راهنما ← راهنمای برنامه (F1)</source>
        <translation>The program&apos;s full guide comes with it: Help menu → Guide (F1)</translation>
    </message>
    <message>
        <source>تعداد پذیرفته نشد: عددی درست از 0 تا 100000 بنویسید</source>
        <translation>Count refused: write a whole number from 0 to 100000</translation>
    </message>
    <message>
        <source>دیوانگی پذیرفته نشد: یک عدد بنویسید</source>
        <translation>Craziness refused: write a number</translation>
    </message>
    <message>
        <source>؛ </source>
        <translation>; </translation>
    </message>
    <message>
        <source>زمان</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>توقف</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>ادامه</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>توقف یا ادامهٔ اجرا (فاصله)</source>
        <translation>Pause or resume the run (Space)</translation>
    </message>
    <message>
        <source>فریم قبل</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>یک فریم به عقب، هنگام توقف (پیکان چپ)</source>
        <translation>One frame back, while paused (Left arrow)</translation>
    </message>
    <message>
        <source>فریم بعد</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>یک فریم به جلو، هنگام توقف (پیکان راست)</source>
        <translation>One frame forward, while paused (Right arrow)</translation>
    </message>
    <message>
        <source>از نو</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>بازگشت به وضعیت آغاز، درست مانند اجرای تازه (Ctrl+R)</source>
        <translation>Back to the start, exactly as a fresh start (Ctrl+R)</translation>
    </message>
    <message>
        <source>فریم در ثانیه</source>
        <translation>Frames per second</translation>
    </message>
    <message>
        <source>سرعت اجرا: چند فریم در ثانیه (+ / −)</source>
        <translation>Run rate: frames per second (+ / −)</translation>
    </message>
    <message>
        <source>حداکثر</source>
        <translation>Fastest</translation>
    </message>
    <message>
        <source>خط زمان: بکشید تا به هر فریمِ اجراشده بروید</source>
        <translation>Timeline: drag to go to any frame run so far</translation>
    </message>
    <message>
        <source>شمارهٔ فریم: بنویسید و Enter بزنید تا به آن فریم بروید</source>
        <translation>Frame number: type it and press Enter to go to that frame</translation>
    </message>
    <message>
        <source>ابزار %1</source>
        <translation>Tool %1</translation>
    </message>
    <message>
        <source>تندتر</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>کندتر</source>
        <translation>Slower</translation>
    </message>
    <message>
        <source>پرونده</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>بازکردن وضعیت…</source>
        <translation>Open &amp;state…</translation>
    </message>
    <message>
        <source>بازکردن جلسه…</source>
        <translation>Open s&amp;ession…</translation>
    </message>
    <message>
        <source>پرونده‌های اخیر</source>
        <translation>&amp;Recent files</translation>
    </message>
    <message>
        <source>پاک‌کردن فهرست</source>
        <translation>&amp;Clear the list</translation>
    </message>
    <message>
        <source>(خالی)</source>
        <translation>(empty)</translation>
    </message>
    <message>
        <source>ذخیرهٔ وضعیت…</source>
        <translation>&amp;Save the state…</translation>
    </message>
    <message>
        <source>ذخیرهٔ جلسه…</source>
        <translation>Save the sess&amp;ion…</translation>
    </message>
    <message>
        <source>ذخیرهٔ تصویر فریم…</source>
        <translation>Save the frame&apos;s &amp;picture…</translation>
    </message>
    <message>
        <source>ساخت ویدیو از فریم‌های اجراشده…</source>
        <translation>Export a &amp;video of the frames run so far…</translation>
    </message>
    <message>
        <source>خروج</source>
        <translation>&amp;Quit</translation>
    </message>
    <message>
        <source>نما</source>
        <translation>&amp;View</translation>
    </message>
    <message>
        <source>نوارها و پنجره‌ها</source>
        <translation>&amp;Bars and docks</translation>
    </message>
    <message>
        <source>زبان</source>
        <translation>&amp;Language</translation>
    </message>
    <message>
        <source>فارسی</source>
        <translation>Persian</translation>
    </message>
    <message>
        <source>انگلیسی (English)</source>
        <translation>English</translation>
    </message>
    <message>
        <source>شبیه‌سازی</source>
        <translation>&amp;Simulation</translation>
    </message>
    <message>
        <source>سرعت اجرا</source>
        <translation>Run &amp;rate</translation>
    </message>
    <message>
        <source>ابزار</source>
        <translation>&amp;Tool</translation>
    </message>
    <message>
        <source>راهنما</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>راهنمای برنامه</source>
        <translation>Guide</translation>
    </message>
    <message>
        <source>کلیدها و محدوده‌ها…</source>
        <translation>Keys and ranges…</translation>
    </message>
    <message>
        <source>دربارهٔ برنامه…</source>
        <translation>About the program…</translation>
    </message>
    <message>
        <source>دربارهٔ Qt…</source>
        <translation>About Qt…</translation>
    </message>
    <message>
        <source>وضعیت در «%1» ذخیره شد</source>
        <translation>State saved in “%1”</translation>
    </message>
    <message>
        <source>جلسه در «%1» ذخیره شد</source>
        <translation>Session saved in “%1”</translation>
    </message>
    <message>
        <source>تصویر فریم در «%1» ذخیره شد</source>
        <translation>Frame&apos;s picture saved in “%1”</translation>
    </message>
    <message>
        <source>وضعیت «%1» باز شد</source>
        <translation>State “%1” opened</translation>
    </message>
    <message>
        <source>ویدیو در «%1» ذخیره شد</source>
        <translation>Video saved in “%1”</translation>
    </message>
    <message>
        <source>ساخت ویدیوی «%1»؛ اجرا ادامه دارد</source>
        <translation>Making the video “%1”; the run goes on</translation>
    </message>
    <message>
        <source>ویدیوی دیگری در حال ساخت است</source>
        <translation>Another video is being made</translation>
    </message>
    <message>
        <source>ساخت ویدیو از فریم‌های اجراشده</source>
        <translation>A video of the frames run so far</translation>
    </message>
    <message>
        <source>ویدیو MP4 (*.mp4);;تصویر متحرک GIF (*.gif)</source>
        <translation>MP4 video (*.mp4);;Animated GIF (*.gif)</translation>
    </message>
    <message>
        <source>ویدیوی «%1» ساخته نشد. پیام برنامهٔ سازنده در جزئیات است.</source>
        <translation>The video “%1” was not made. The message of the program that makes it is in the details.</translation>
    </message>
    <message>
        <source>برنامهٔ antsim-run که ویدیو را می‌سازد در «%1» نیست.</source>
        <translation>antsim-run, which makes the videos, is not in “%1”.</translation>
    </message>
    <message>
        <source>هنوز فریمی اجرا نشده است</source>
        <translation>No frame has run yet</translation>
    </message>
    <message>
        <source>پروندهٔ «%1» دیگر نیست</source>
        <translation>The file “%1” is no longer there</translation>
    </message>
    <message>
        <source>دربارهٔ برنامه</source>
        <translation>About the program</translation>
    </message>
    <message>
        <source>شبیه‌سازی رفتار مورچه‌ها، نسخهٔ %1
بذر تصادفیِ این اجرا: %2</source>
        <translation>Simulation of the behaviour of ants, version %1
Random seed of this run: %2</translation>
    </message>
    <message>
        <source>فریم %1</source>
        <translation>Frame %1</translation>
    </message>
    <message>
        <source>شمارهٔ فریمِ نمایش‌داده‌شده</source>
        <translation>Number of the frame shown</translation>
    </message>
    <message>
        <source>%1 فریم در ثانیه</source>
        <translation>%1 frames/s</translation>
    </message>
    <message>
        <source>فریم‌های اجراشده در ثانیهٔ گذشته</source>
        <translation>Frames run in the last second</translation>
    </message>
    <message>
        <source>مورچه‌ها %1: در راه %2، در استراحت %3، با غذا %4</source>
        <translation>Ants %1: walking %2, resting %3, with food %4</translation>
    </message>
    <message>
        <source>شمار مورچه‌ها: در راه، در استراحت و در حال بردن غذا</source>
        <translation>Ants: walking, resting and carrying food</translation>
    </message>
    <message>
        <source>برداشت غذا %1، رسیده به لانه %2</source>
        <translation>Food picked up %1, brought home %2</translation>
    </message>
    <message>
        <source>بارهای غذای برداشته‌شده و به لانه رسیده از آغاز</source>
        <translation>Loads of food picked up and brought home since the start</translation>
    </message>
    <message>
        <source>بذر %1</source>
        <translation>Seed %1</translation>
    </message>
    <message>
        <source>بذر تصادفیِ این اجرا</source>
        <translation>Random seed of this run</translation>
    </message>
    <message>
        <source>در حال اجرا</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>متوقف</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>در حال پخش جلسه</source>
        <translation>Playing a session</translation>
    </message>
    <message>
        <source>اجرا یا توقف</source>
        <translation>Running or paused</translation>
    </message>
    <message>
        <source>ذخیره وضعیت شبیه‌سازی</source>
        <translation>Save the simulation&apos;s state</translation>
    </message>
    <message>
        <source>بازکردن وضعیت شبیه‌سازی</source>
        <translation>Open a simulation&apos;s state</translation>
    </message>
    <message>
        <source>وضعیت شبیه‌سازی (*.antstate)</source>
        <translation>Simulation state (*.antstate)</translation>
    </message>
    <message>
        <source>ذخیرهٔ جلسه</source>
        <translation>Save the session</translation>
    </message>
    <message>
        <source>بازکردن جلسه</source>
        <translation>Open a session</translation>
    </message>
    <message>
        <source>جلسهٔ شبیه‌سازی (*.antsession)</source>
        <translation>Simulation session (*.antsession)</translation>
    </message>
    <message>
        <source>ذخیرهٔ تصویر فریم</source>
        <translation>Save the frame&apos;s picture</translation>
    </message>
    <message>
        <source>تصویر PNG (*.png)</source>
        <translation>PNG picture (*.png)</translation>
    </message>
    <message>
        <source>پخش جلسه تا فریم %1</source>
        <translation>Playing the session up to frame %1</translation>
    </message>
    <message>
        <source>جلسه تا فریم %1 پخش شد</source>
        <translation>The session was played up to frame %1</translation>
    </message>
    <message>
        <source>آنچه مورچه‌ها می‌دانند</source>
        <translation>What the ants know</translation>
    </message>
    <message>
        <source>نمودار غذا و خبر</source>
        <translation>Chart of food and news</translation>
    </message>
    <message>
        <source>مورچهٔ ردگیری‌شده</source>
        <translation>Tracked ant</translation>
    </message>
    <message>
        <source>نمودار</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>نمودار غذای رسیده به لانه، مورچه‌های حامل غذا و خبرهای رسیده</source>
        <translation>Chart of food brought home, ants carrying food and news passed on</translation>
    </message>
    <message>
        <source>کار مورچه‌ها</source>
        <translation>What ants do</translation>
    </message>
    <message>
        <source>رنگ هر مورچه بنا به کارش: آبی به سوی غذا، نارنجی با غذا به سوی لانه، زرد در حال برداشتن غذا، خاکستری در استراحت</source>
        <translation>Each ant&apos;s colour by its task: blue towards food, orange carrying food home, yellow taking food, grey resting</translation>
    </message>
    <message>
        <source>رفت‌وآمد</source>
        <translation>Traffic</translation>
    </message>
    <message>
        <source>نقشهٔ رفت‌وآمد مورچه‌ها در چند صد فریم اخیر</source>
        <translation>Map of where the ants walked in the last few hundred frames</translation>
    </message>
    <message>
        <source>خبرها</source>
        <translation>News</translation>
    </message>
    <message>
        <source>درخششی کوتاه هر جا که خبری از مورچه‌ای به مورچهٔ دیگر می‌رسد</source>
        <translation>A short flash wherever news passes from one ant to another</translation>
    </message>
    <message>
        <source> امکانات </source>
        <translation> Options </translation>
    </message>
    <message>
        <source> اشياء / افعال </source>
        <translation> Objects / actions </translation>
    </message>
    <message>
        <source> پارامتر ها </source>
        <translation> Parameters </translation>
    </message>
    <message>
        <source>تعداد</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>ديوانگي</source>
        <translation>Craziness</translation>
    </message>
    <message>
        <source>سرعت</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>اعمال گزينه</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>مانع</source>
        <translation>Obstacle</translation>
    </message>
    <message>
        <source>غذا</source>
        <translation>Food</translation>
    </message>
    <message>
        <source>حفره</source>
        <translation>Nest</translation>
    </message>
    <message>
        <source>ترس...</source>
        <translation>Fear...</translation>
    </message>
    <message>
        <source>حذف مانع</source>
        <translation>Remove obstacle</translation>
    </message>
    <message>
        <source>ردگيري</source>
        <translation>Tracking</translation>
    </message>
    <message>
        <source>به ما اندکي غذا بدهيد، حفره ها، موانع و غيره راتعيين کنيد و </source>
        <translation>Give us a little food, place nests, obstacles and so on,</translation>
    </message>
    <message>
        <source>سپس اندکي نيز صبر کنيد تا ... جادو عمل کند</source>
        <translation>then wait a little while ... for the magic to work</translation>
    </message>
    <message>
        <source>هيچ مورچه اي به درستي نمي داندچه چيزي کجا قرار داده شده </source>
        <translation>No ant knows for sure what has been put where;</translation>
    </message>
    <message>
        <source>است، مقدار حافظه ما نيز بسيار کم مي باشد</source>
        <translation>our memory is very small, too,</translation>
    </message>
    <message>
        <source>همچنين اين برنامه نويس تنبل نيز به ما کمک نمي کند</source>
        <translation>and this lazy programmer does not help us either.</translation>
    </message>
    <message>
        <source>آنچه ما مورچه ها مي دانيم شامل موارد زير است</source>
        <translation>What we ants know is the following:</translation>
    </message>
    <message>
        <source>- مقدار کوتاهي از آخرين مسيري که طي نموده ايم</source>
        <translation>- a short stretch of the last path we walked</translation>
    </message>
    <message>
        <source>- مدت زماني که به دنبال اهداف خود (غذا/حفره) بوده ايم</source>
        <translation>- how long we have been after our goals (food/nest)</translation>
    </message>
    <message>
        <source>- و ما اين اطلاعات را به همه کساني که در راهملاقات مي کنيم </source>
        <translation>- and we tell all this to everyone we meet</translation>
    </message>
    <message>
        <source>مي گوئيم</source>
        <translation>on our way</translation>
    </message>
    <message>
        <source>جریان غذا و خبر میان مورچه‌ها</source>
        <translation>The flow of food and news among the ants</translation>
    </message>
    <message>
        <source>فریم</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>بار در هر 100 فریم</source>
        <translation>Loads per 100 frames</translation>
    </message>
    <message>
        <source>مورچهٔ حامل غذا</source>
        <translation>Ants carrying food</translation>
    </message>
    <message>
        <source>خبر در هر 100 فریم</source>
        <translation>News per 100 frames</translation>
    </message>
    <message>
        <source>غذای رسیده به لانه</source>
        <translation>Food brought home</translation>
    </message>
    <message>
        <source>خبر رسیده</source>
        <translation>News passed on</translation>
    </message>
    <message>
        <source>حامل غذا</source>
        <translation>Carrying food</translation>
    </message>
    <message>
        <source>با ابزار ردگیری روی یک مورچه کلیک کنید</source>
        <translation>Click an ant with the tracking tool</translation>
    </message>
    <message>
        <source>این مورچه دیگر نیست</source>
        <translation>This ant is no more</translation>
    </message>
    <message>
        <source>شماره</source>
        <translation>Number</translation>
    </message>
    <message>
        <source>حالت</source>
        <translation>State</translation>
    </message>
    <message>
        <source>هدف</source>
        <translation>Goal</translation>
    </message>
    <message>
        <source>گام‌ها از آخرین هدف</source>
        <translation>Steps since the last goal</translation>
    </message>
    <message>
        <source>بهترین خبر شنیده</source>
        <translation>Best news heard</translation>
    </message>
    <message>
        <source>استراحت</source>
        <translation>Rest</translation>
    </message>
    <message>
        <source>بارگیری</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>مکان</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>آخرین دیدار</source>
        <translation>Last met</translation>
    </message>
    <message>
        <source>جاهای به یاد مانده</source>
        <translation>Places remembered</translation>
    </message>
    <message>
        <source>هرگز</source>
        <translation>never</translation>
    </message>
    <message>
        <source>هیچ‌کس</source>
        <translation>nobody</translation>
    </message>
    <message>
        <source>در راه</source>
        <translation>On the way</translation>
    </message>
    <message>
        <source>در استراحت</source>
        <translation>Resting</translation>
    </message>
    <message>
        <source>در حال برداشتن غذا</source>
        <translation>Taking food</translation>
    </message>
    <message>
        <source>به سوی غذا</source>
        <translation>Towards food</translation>
    </message>
    <message>
        <source>به سوی لانه</source>
        <translation>Towards the nest</translation>
    </message>
    <message>
        <source>بزرگ‌نمایی</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>نمای نزدیک‌تر زمین بازی (Ctrl+= یا چرخ موس)</source>
        <translation>A closer view of the playfield (Ctrl+= or the mouse wheel)</translation>
    </message>
    <message>
        <source>کوچک‌نمایی</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>نمای دورتر زمین بازی (Ctrl+−)</source>
        <translation>A farther view of the playfield (Ctrl+−)</translation>
    </message>
    <message>
        <source>همهٔ زمین</source>
        <translation>Whole playfield</translation>
    </message>
    <message>
        <source>همهٔ زمین بازی در نما (Ctrl+0)</source>
        <translation>The whole playfield in view (Ctrl+0)</translation>
    </message>
    <message>
        <source>بزرگ‌نمایی %1٪</source>
        <translation>Zoom %1%</translation>
    </message>
    <message>
        <source>بزرگ‌نمایی زمین بازی؛ چرخ موس، Ctrl+= و Ctrl+− آن را تغییر می‌دهند، Ctrl+0 همه را نشان می‌دهد؛ دکمهٔ میانی موس نما را جابه‌جا می‌کند</source>
        <translation>The playfield&apos;s zoom: the mouse wheel, Ctrl+= and Ctrl+− change it, Ctrl+0 shows it all; the middle mouse button moves the view</translation>
    </message>
    <message>
        <source>قلم پنجره: Vazirmatn UI، پروانهٔ SIL Open Font License 1.1 (متن کامل در جزئیات)
قلم واژهٔ آغاز مورچه‌ها: DejaVu Sans از سیستم، پروانهٔ Bitstream Vera
کتابخانه‌ها: Qt %1 با پروانهٔ LGPL v3؛ libjpeg-turbo با IJG و BSD؛
FreeType با FreeType License؛ zlib با zlib License
ساخت ویدیو: برنامهٔ ffmpeg اگر نصب باشد، با LGPL یا GPL</source>
        <translation>Window font: Vazirmatn UI, SIL Open Font License 1.1 (the whole text in the details)
Font of the word the ants start on: DejaVu Sans, from the system, Bitstream Vera licence
Libraries: Qt %1 under the LGPL v3; libjpeg-turbo under the IJG and BSD licences;
FreeType under the FreeType License; zlib under the zlib License
Videos: the ffmpeg program when installed, under the LGPL or GPL</translation>
    </message>
    <message>
        <source>سرعت پذیرفته نشد: عددی به جز صفر بنویسید که اندازه‌اش از %1 بیشتر نباشد</source>
        <translation>Speed refused: write a number other than zero, of size at most %1</translation>
    </message>
    <message>
        <source>خط %1 جلسه ناتمام بود و کنار گذاشته شد</source>
        <translation>Line %1 of the session was incomplete and was left out</translation>
    </message>
    <message>
        <source>به آخرین فریم ممکن (%1) رسید</source>
        <translation>Reached the last possible frame (%1)</translation>
    </message>
    <message>
        <source>آیندهٔ دوم</source>
        <translation>The second future</translation>
    </message>
    <message>
        <source>مقایسهٔ دو آینده</source>
        <translation>Compare two futures</translation>
    </message>
    <message>
        <source>دو آینده از همین فریم، کنار هم: هر کار در صفحه‌ای که انجام شود همان‌جا اثر می‌کند</source>
        <translation>Two futures from this frame, side by side: what is done in a pane acts there</translation>
    </message>
    <message>
        <source>آیندهٔ 1 (صفحهٔ اصلی)</source>
        <translation>Future 1 (the main pane)</translation>
    </message>
    <message>
        <source>آیندهٔ 2</source>
        <translation>Future 2</translation>
    </message>
    <message>
        <source>%1: رسیده به لانه %2، با غذا %3، در راه %4</source>
        <translation>%1: delivered %2, carrying %3, walking %4</translation>
    </message>
    <message>
        <source>%1 مورچه جای دیگری هستند؛ غذای رسیده از جدایی، آیندهٔ 2 منهای 1: %2</source>
        <translation>%1 ants stand elsewhere; food delivered since the fork, future 2 less 1: %2</translation>
    </message>
    <message>
        <source>کدام آینده بماند؟ دیگری با تاریخچه‌اش کنار می‌رود.</source>
        <translation>Which future stays? The other goes, with its history.</translation>
    </message>
    <message>
        <source>آیندهٔ 1</source>
        <translation>Future 1</translation>
    </message>
    <message>
        <source>آیندهٔ 1 خط پر، 2 خط‌چین</source>
        <translation>future 1 solid, 2 dashed</translation>
    </message>
    <message>
        <source>هنوز هیچ مورچه‌ای جای دیگری نیست؛ غذای رسیده از جدایی، آیندهٔ 2 منهای 1: %1</source>
        <translation>No ant stands elsewhere yet; food delivered since the fork, future 2 less 1: %1</translation>
    </message>
    <message>
        <source>انصراف</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>کارهایی که در این اجرا کرده‌اید هنوز جایی ذخیره نشده است. پیش از خروج، جلسه ذخیره شود؟</source>
        <translation>What you did in this run is not saved anywhere yet. Save the session before quitting?</translation>
    </message>
    <message>
        <source>دو آینده در حال مقایسه‌اند و آیندهٔ دوم جایی ذخیره نشده است. پیش از خروج، هر دو در یک جلسه ذخیره شوند؟</source>
        <translation>Two futures are being compared, and the second is not saved anywhere. Save both in one session before quitting?</translation>
    </message>
    <message>
        <source>ذخیره…</source>
        <translation>Save…</translation>
    </message>
    <message>
        <source>خروج بدون ذخیره</source>
        <translation>Quit without saving</translation>
    </message>
    <message>
        <source>توقف / ادامه</source>
        <translation>pause / resume</translation>
    </message>
    <message>
        <source>یک فریم به جلو / عقب (هنگام توقف)</source>
        <translation>one frame forward / back (while paused)</translation>
    </message>
    <message>
        <source>از نو، درست مانند اجرای تازه</source>
        <translation>reset, exactly as a fresh start</translation>
    </message>
    <message>
        <source>اجرای تندتر / کندتر</source>
        <translation>run faster / slower</translation>
    </message>
    <message>
        <source>انتخاب ابزار</source>
        <translation>pick a tool</translation>
    </message>
    <message>
        <source>ذخیره / بازکردن وضعیت</source>
        <translation>save / open the state</translation>
    </message>
    <message>
        <source>ذخیره / بازکردن جلسه</source>
        <translation>save / open the session</translation>
    </message>
    <message>
        <source>نمودار / کار مورچه‌ها / رفت‌وآمد / خبرها</source>
        <translation>chart / what the ants do / traffic / news</translation>
    </message>
    <message>
        <source>نمایش مورچهٔ ردگیری‌شده</source>
        <translation>show the tracked ant</translation>
    </message>
    <message>
        <source>بزرگ‌نمایی / کوچک‌نمایی / همهٔ زمین</source>
        <translation>zoom in / zoom out / the whole playfield</translation>
    </message>
    <message>
        <source>راهنمای برنامه / همین فهرست کلیدها</source>
        <translation>the guide / this list of keys</translation>
    </message>
    <message>
        <source>خروج از برنامه</source>
        <translation>quit the program</translation>
    </message>
    <message>
        <source>فاصله</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>پیکان چپ</source>
        <translation>Left arrow</translation>
    </message>
    <message>
        <source>پیکان راست</source>
        <translation>Right arrow</translation>
    </message>
    <message>
        <source>بستن</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>زمین بازی</source>
        <translation>Playfield</translation>
    </message>
    <message>
        <source>شبیه‌سازی: ابزارها، مقدارها و زمین بازی</source>
        <translation>The simulation: the tools, the values and the playfield</translation>
    </message>
    <message>
        <source>مورچه‌ها، غذا، حفره‌ها و موانع. کلیک، ابزار برگزیده را همان‌جا به کار می‌برد.</source>
        <translation>The ants, the food, the holes and the obstacles. A click applies the tool picked there.</translation>
    </message>
    <message>
        <source>زمین بازی آیندهٔ 2</source>
        <translation>Playfield of future 2</translation>
    </message>
    <message>
        <source>آیندهٔ دوم. کلیک، ابزار برگزیده را فقط در این آینده به کار می‌برد.</source>
        <translation>The second future. A click applies the tool picked in this future alone.</translation>
    </message>
    <message>
        <source>ابزاری که کلیک روی زمین بازی به کار می‌برد</source>
        <translation>The tool a click on the playfield applies</translation>
    </message>
    <message>
        <source>شمار مورچه‌ها: عددی درست از 0 تا 100000؛ Enter آن را به کار می‌برد</source>
        <translation>The number of ants: a whole number from 0 to 100000; Enter applies it</translation>
    </message>
    <message>
        <source>تندی چرخش‌های تصادفی مورچه‌ها؛ Enter آن را به کار می‌برد</source>
        <translation>How wildly the ants turn at random; Enter applies it</translation>
    </message>
    <message>
        <source>اندازهٔ گام مورچه‌ها در هر فریم؛ Enter آن را به کار می‌برد</source>
        <translation>How far the ants step each frame; Enter applies it</translation>
    </message>
    <message>
        <source>هر سه مقدار را به کار می‌برد</source>
        <translation>Applies the three values</translation>
    </message>
    <message>
        <source>پیام راهنما: محدوده‌ها و کلیدها</source>
        <translation>The help message: ranges and keys</translation>
    </message>
    <message>
        <source>توضیح</source>
        <translation>Explanation</translation>
    </message>
    <message>
        <source>خط زمان</source>
        <translation>Timeline</translation>
    </message>
    <message>
        <source>شمارهٔ فریم</source>
        <translation>Frame number</translation>
    </message>
    <message>
        <source>غذای برداشته و رسانده و خبرها در طول زمان</source>
        <translation>Food picked up and delivered, and the news, over time</translation>
    </message>
    <message>
        <source>ذخیرهٔ داده‌های نمودار (CSV)…</source>
        <translation>Save the chart&apos;s data (CSV)…</translation>
    </message>
    <message>
        <source>ذخیرهٔ تصویر نمودار (PNG)…</source>
        <translation>Save the chart&apos;s picture (PNG)…</translation>
    </message>
    <message>
        <source>ذخیرهٔ داده‌های نمودار</source>
        <translation>Save the chart&apos;s data</translation>
    </message>
    <message>
        <source>ذخیرهٔ تصویر نمودار</source>
        <translation>Save the chart&apos;s picture</translation>
    </message>
    <message>
        <source>جدول CSV (*.csv)</source>
        <translation>CSV table (*.csv)</translation>
    </message>
    <message>
        <source>داده‌های نمودار در «%1» ذخیره شد</source>
        <translation>Chart data saved in “%1”</translation>
    </message>
    <message>
        <source>تصویر نمودار در «%1» ذخیره شد</source>
        <translation>Chart picture saved in “%1”</translation>
    </message>
</context>
</TS>
