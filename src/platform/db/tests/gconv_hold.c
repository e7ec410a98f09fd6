/* A character set of the tests' own, "KIV-HOLD", for the C library's converters (iconv): the
 * start of its converter first makes the file named by KIV_GCONV_HELD, then waits for as long
 * as the file named by KIV_GCONV_HOLD exists. The C library starts a converter under its lock
 * of all converters, so a thread that opens this one holds that lock, which every iconv_open of
 * the process then waits for (libmdb opens two as it opens a file). It converts nothing. */
#include <fcntl.h>
#include <gconv.h>
#include <stdlib.h>
#include <unistd.h>

int gconv_init(struct __gconv_step* step)
{
    const char* held = getenv("KIV_GCONV_HELD");
    const char* hold = getenv("KIV_GCONV_HOLD");
    if (held)
        close(open(held, O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    for (int waited = 0; hold && access(hold, F_OK) == 0 && waited < 60000; waited += 5)
        usleep(5000);
    step->__min_needed_from = step->__max_needed_from = 1;
    step->__min_needed_to = step->__max_needed_to = 4;
    step->__stateful = 0;
    return __GCONV_OK;
}

void gconv_end(struct __gconv_step* step)
{
    (void)step;
}

int gconv(struct __gconv_step* step, struct __gconv_step_data* data, const unsigned char** in, const unsigned char* end,
          unsigned char** out, size_t* irreversible, int flush, int incomplete)
{
    (void)step, (void)data, (void)in, (void)end, (void)out, (void)irreversible, (void)flush, (void)incomplete;
    return __GCONV_NOCONV;
}
